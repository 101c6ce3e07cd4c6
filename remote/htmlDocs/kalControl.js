// Remote control of the calibration wizard (status 3): its reported state, crest
// factor, maximum level, remaining seconds and microphone, its warning text, and
// Next, Repeat and Cancel.
'use strict';

(function (OB) {
  var panel, stateText, crest, maxLevel, seconds, mic, info;

  OB.kalControl = {
    init: function (parent) {
      var d = OB.draw, t = OB.txt, c = OB.def.commands;
      panel = d.el('div', 'panel kalPanel');
      panel.id = 'kalPanel';
      panel.hidden = true;
      stateText = d.el('div', 'panelHead');
      stateText.id = 'kalState';
      panel.appendChild(stateText);
      var rows = d.el('div', 'infoRows');
      crest = d.infoRow(rows, t.crest, 'crest');
      maxLevel = d.infoRow(rows, t.maxLevel, 'maxLevel');
      seconds = d.infoRow(rows, t.remaining, 'seconds');
      mic = d.infoRow(rows, t.microphone, 'mic');
      panel.appendChild(rows);
      info = new OB.TextBox(panel, 'kalInfo');
      info.box.id = 'kalInfo';
      var g = OB.buttons.group(panel);
      OB.buttons.make(g, t.cancel, c.kalCancel, 'btnKalCancel');
      OB.buttons.make(g, t.repeat, c.kalRepeat, 'btnKalRepeat');
      OB.buttons.make(g, t.next, c.kalNext, 'btnKalNext');
      parent.appendChild(panel);
    },
    // st: the parsed status reply.
    update: function (status, st) {
      var p = OB.def.pos.tail;
      var shown = status === OB.def.status.calibration && st.items.length > p;
      OB.draw.show(panel, shown);
      if (!shown) return;
      var t = OB.txt, d = OB.draw;
      var kal = st.n(p);
      panel.dataset.kalStatus = String(kal);
      d.setText(stateText, t.kalState[kal] || '');
      var hasValues = st.items.length > p + 4;
      var crest10 = st.n(p + 1), max = st.n(p + 2), secs = st.n(p + 3), micId = st.n(p + 4);
      d.setText(crest, hasValues && isFinite(crest10) ? (crest10 / 10).toFixed(1) : '');
      d.setText(maxLevel, hasValues && isFinite(max) ? max + ' dB' : '');
      d.setText(seconds, hasValues && isFinite(secs) ? secs + ' ' + t.seconds : '');
      seconds.dataset.value = hasValues && isFinite(secs) ? String(secs) : '';
      var micText = '';
      if (hasValues && isFinite(micId)) {
        micText = t.mic[micId & 0xff] || t.mic[0];
        if (micId & 0x100) micText += ' (' + t.verification + ')';
      }
      d.setText(mic, micText);
      // The warning text is the rest of the reply: it may hold ";" itself.
      info.set(kal === OB.def.kal.warning && hasValues ? st.rest(p + 5) : '');
    }
  };
})(window.OB);
