// The buttons of the loudest-spot search: test noise on or off and the reset of
// the held peak.
'use strict';

(function (OB) {
  var panel, noiseOn, noiseOff, peakReset;

  OB.menu = {
    init: function (parent) {
      panel = OB.draw.el('div', 'panel spotPanel');
      panel.id = 'spotPanel';
      panel.hidden = true;
      var g = OB.buttons.group(panel);
      var c = OB.def.commands;
      noiseOn = OB.buttons.make(g, OB.txt.noiseOn, c.startPink, 'btnNoiseOn');
      noiseOff = OB.buttons.make(g, OB.txt.noiseOff, c.stopPink, 'btnNoiseOff');
      peakReset = OB.buttons.make(g, OB.txt.peakReset, c.peakReset, 'btnPeakReset');
      parent.appendChild(panel);
    },
    update: function (status) {
      var s = OB.def.status;
      var search = status === s.spotSearch || status === s.spotSearchNoise;
      OB.draw.show(panel, search);
      OB.draw.show(noiseOn, status === s.spotSearch);
      OB.draw.show(noiseOff, status === s.spotSearchNoise);
      OB.draw.show(peakReset, search);
    }
  };
})(window.OB);
