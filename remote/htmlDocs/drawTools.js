// Small helpers that build the page. Texts from the program are only ever set as
// text (textContent), never parsed as markup.
'use strict';

(function (OB) {
  OB.draw = {
    el: function (tag, className, text) {
      var e = document.createElement(tag);
      if (className) e.className = className;
      if (text !== undefined && text !== null) e.textContent = String(text);
      return e;
    },
    // Sets a text only when it changed, so layout work stays small.
    setText: function (e, text) {
      var t = text === undefined || text === null ? '' : String(text);
      if (e.textContent !== t) e.textContent = t;
    },
    show: function (e, visible) {
      e.hidden = !visible;
    },
    // A caption and a value side by side; returns the value element.
    infoRow: function (parent, caption, key) {
      var row = OB.draw.el('div', 'infoRow');
      row.appendChild(OB.draw.el('span', 'infoCaption', caption));
      var value = OB.draw.el('span', 'infoValue');
      if (key) value.dataset.item = key;
      row.appendChild(value);
      parent.appendChild(row);
      return value;
    }
  };
})(window.OB);
