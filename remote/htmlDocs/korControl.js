// Remote control of the correction wizard (status 5): its step with the step's
// numbers and text, and the buttons that step the wizard and level its test noise.
'use strict';

(function (OB) {
  var panel, stepText, numbers, item, itemCaption, text, levelGroup, noiseGroup;

  OB.korControl = {
    init: function (parent) {
      var d = OB.draw, t = OB.txt, c = OB.def.commands, b = OB.buttons;
      panel = d.el('div', 'panel korPanel');
      panel.id = 'korPanel';
      panel.hidden = true;
      stepText = d.el('div', 'panelHead');
      stepText.id = 'korStep';
      panel.appendChild(stepText);
      numbers = d.el('div', 'korNumbers');
      numbers.id = 'korNumbers';
      panel.appendChild(numbers);
      var row = d.el('div', 'infoRow');
      itemCaption = d.el('span', 'infoCaption');
      item = d.el('span', 'infoValue');
      item.id = 'korItem';
      row.appendChild(itemCaption);
      row.appendChild(item);
      panel.appendChild(row);
      text = new OB.TextBox(panel, 'korText');
      text.box.id = 'korText';

      noiseGroup = b.group(panel, 'korNoise');
      b.make(noiseGroup, t.builtInNoiseOn, c.noiseOn, 'btnKorNoiseOn');
      b.make(noiseGroup, t.builtInNoiseOff, c.noiseOff, 'btnKorNoiseOff');
      levelGroup = b.group(panel, 'korLevel');
      b.make(levelGroup, t.levelDown, c.korVMinus, 'btnKorVMinus');
      b.make(levelGroup, t.levelUp, c.korVPlus, 'btnKorVPlus');
      OB.def.absVolLevels.forEach(function (dB) {
        b.make(levelGroup, '-' + dB + ' dB', c.absVol + dB, 'btnAbsVol' + dB);
      });
      var g = b.group(panel);
      b.make(g, t.cancel, c.korCancel, 'btnKorCancel');
      b.make(g, t.repeat, c.korRepeat, 'btnKorRepeat');
      b.make(g, t.next, c.korNext, 'btnKorNext');
      parent.appendChild(panel);
    },
    update: function (status, st) {
      var p = OB.def.pos.tail, k = OB.korr, t = OB.txt, d = OB.draw;
      var shown = status === OB.def.status.correction && st.items.length > p + 3;
      OB.draw.show(panel, shown);
      if (!shown) return;
      var step = st.n(p);
      panel.dataset.step = String(step);
      d.setText(stepText, t.korStep[step] || (t.step + ' ' + step));

      var a = st.n(p + 1), c = st.n(p + 2), z = st.n(p + 3);
      var parts;
      if (k.differenceSteps.indexOf(step) >= 0) {
        parts = [t.diffA + ' ' + (a / 10).toFixed(1) + ' dB', t.diffC + ' ' + (c / 10).toFixed(1) + ' dB',
                 t.diffZ + ' ' + (z / 10).toFixed(1) + ' dB'];
      } else if (k.inputLevelSteps.indexOf(step) >= 0) {
        parts = [t.inputLevel + ' ' + a + ' ' + t.dBFS];
      } else {
        parts = [t.levelA + ' ' + (a / 10).toFixed(1) + ' dB', t.levelC + ' ' + (c / 10).toFixed(1) + ' dB',
                 t.levelZ + ' ' + (z / 10).toFixed(1) + ' dB'];
      }
      d.setText(numbers, parts.join('   '));

      // The step's own item is the rest of the reply; all but the location summary
      // end with ";".
      var group = k.groupOf(step);
      var rest = st.rest(p + 4);
      if (group !== 'summary' && rest.slice(-1) === ';') rest = rest.slice(0, -1);
      d.setText(itemCaption, group ? t.korGroup[group] : '');
      var value = '';
      if (group === 'noise') value = t.noiseOption[rest] || rest;
      else if (group === 'seconds') value = rest + ' ' + t.seconds;
      else if (group === 'level') value = rest;
      item.dataset.value = group === 'seconds' || group === 'level' || group === 'noise' ? rest : '';
      d.setText(item, value);
      text.set(k.freeText.indexOf(group) >= 0 ? rest : '');

      d.show(noiseGroup, k.noiseSteps.indexOf(step) >= 0);
      d.show(levelGroup, k.levelSteps.indexOf(step) >= 0);
    }
  };
})(window.OB);
