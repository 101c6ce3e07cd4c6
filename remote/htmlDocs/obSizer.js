// Fits the value texts and titles to their fields whenever the window or a text
// changes, as the main window fits its fonts to its value areas.
'use strict';

(function (OB) {
  var pending = false;

  var measurer = document.createElement('canvas').getContext('2d');

  // The width of a text in an element's font at a size in pixels.
  function textWidth(text, px, element) {
    var style = window.getComputedStyle(element);
    measurer.font = style.fontWeight + ' ' + px + 'px ' + style.fontFamily;
    return measurer.measureText(text).width;
  }

  function fit(field) {
    var box = field.root;
    var w = field.valueBox.clientWidth, h = box.clientHeight;
    if (w < 20 || h < 10) return;
    // The caption wraps between its words; no word may be wider than the field.
    var titleSize = Math.min(h * (field.top ? 0.1 : 0.12), w / 9, 28);
    field.title.textContent.split(/\s+/).forEach(function (word) {
      var wide = word ? textWidth(word, titleSize, field.title) : 0;
      if (wide > w) titleSize = (titleSize * w) / wide;
    });
    field.title.style.fontSize = Math.max(8, Math.floor(titleSize)) + 'px';
    // The value takes the height the caption leaves (the caption may wrap).
    var room = field.valueBox.clientHeight;
    var value = field.value.textContent, unit = field.unit.textContent;
    // Room for "199.9" at least, so a field does not jump with every digit.
    var chars = Math.max(5, value.length + unit.length * 0.45);
    var size = Math.min(h * (field.top ? 0.5 : 0.45), room * 0.85, (w * 0.95) / (chars * 0.6));
    // The value and its unit on one line within the field.
    var wide = textWidth(value, size, field.valueBox) + textWidth(unit, size * 0.45, field.valueBox) * 1.15;
    if (wide > w * 0.95) size = (size * w * 0.95) / wide;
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
