// A read-only box for the program's free texts (warnings, descriptions, location
// summaries): line breaks are kept, nothing is interpreted as markup.
'use strict';

(function (OB) {
  OB.TextBox = function (parent, className) {
    this.box = OB.draw.el('div', 'textBox' + (className ? ' ' + className : ''));
    this.box.setAttribute('role', 'status');
    parent.appendChild(this.box);
  };
  OB.TextBox.prototype.set = function (text) {
    var t = text === undefined || text === null ? '' : String(text);
    // The program's line breaks come as CR LF.
    t = t.replace(/\r\n?/g, '\n');
    OB.draw.setText(this.box, t);
    OB.draw.show(this.box, t.length > 0);
  };
})(window.OB);
