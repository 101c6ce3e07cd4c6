// Fits the value texts and titles to their fields whenever the window or a text
// changes, as the main window fits its fonts to its value areas.
'use strict';

(function (OB) {
  var pending = false;

  function fit(field) {
    var box = field.root;
    var w = field.valueBox.clientWidth, h = box.clientHeight;
    if (w < 20 || h < 10) return;
    var titleSize = Math.min(h * (field.top ? 0.1 : 0.12), 28);
    field.title.style.fontSize = Math.max(8, Math.floor(titleSize)) + 'px';
    // The value takes the height the caption leaves (the caption may wrap).
    var room = field.valueBox.clientHeight;
    // Room for "199.9" at least, so a field does not jump with every digit.
    var chars = Math.max(5, (field.value.textContent + field.unit.textContent).length);
    var size = Math.min(h * (field.top ? 0.5 : 0.45), room * 0.85, (w * 0.95) / (chars * 0.6));
    field.valueBox.style.fontSize = Math.max(8, Math.floor(size)) + 'px';
  }

  OB.sizer = {
    fitAll: function () {
      pending = false;
      (OB.fields || []).forEach(fit);
    },
    later: function () {
      if (pending) return;
      pending = true;
      window.requestAnimationFrame(OB.sizer.fitAll);
    }
  };
  window.addEventListener('resize', OB.sizer.later);
})(window.OB);
