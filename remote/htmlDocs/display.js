// Shows what the program reports: the four value fields with their titles and
// level states, the event name and the operating status.
'use strict';

(function (OB) {
  var blinkOn = true;

  function shownState(state) {
    if (state === 4 || state === 5) return blinkOn ? OB.def.flashTo[state] : 0;
    return state >= 0 && state <= 3 ? state : 0;
  }

  function paintState(field) {
    var s = shownState(Number(field.root.dataset.state));
    if (field.root.dataset.shown !== String(s)) field.root.dataset.shown = String(s);
  }

  OB.display = {
    // reply: the value text, ";" and the unit; a field without a value shows "---"
    // as the program's window does.
    setValue: function (index, reply) {
      var f = OB.fields[index];
      var cut = reply.indexOf(';');
      var value = cut < 0 ? reply : reply.slice(0, cut);
      var unit = cut < 0 ? '' : reply.slice(cut + 1);
      OB.draw.setText(f.value, value);
      OB.draw.setText(f.unit, unit);
      OB.sizer.later();
    },
    setTitle: function (index, title) {
      OB.draw.setText(OB.fields[index].title, title === '---' ? '' : title);
      OB.sizer.later();
    },
    setState: function (index, state) {
      var f = OB.fields[index];
      f.root.dataset.state = String(state);
      paintState(f);
    },
    setEvent: function (name) {
      OB.draw.setText(OB.ui.event, name === '---' ? '' : name);
    },
    setStatus: function (status) {
      document.body.dataset.status = String(status);
      OB.draw.setText(OB.ui.state, OB.txt.status[status] || '');
    },
    setOnline: function (online) {
      OB.draw.show(OB.ui.offline, !online);
      document.body.classList.toggle('stale', !online);
    },
    // The program's words on why this page gets no place (null: it has one).
    setRefused: function (text) {
      var refused = text !== null;
      OB.draw.setText(OB.ui.offline, refused && text ? text : OB.txt.offline);
      document.body.classList.toggle('refused', refused);
    },
    blink: function () {
      blinkOn = !blinkOn;
      (OB.fields || []).forEach(paintState);
    }
  };
})(window.OB);
