// The display's buttons: each sends one command word; a pressed button waits for
// its answer before it can be pressed again.
'use strict';

(function (OB) {
  OB.buttons = {
    make: function (parent, caption, command, id) {
      var b = OB.draw.el('button', 'obButton', caption);
      b.type = 'button';
      if (id) b.id = id;
      b.dataset.command = command;
      b.addEventListener('click', function () {
        if (b.disabled) return;
        b.disabled = true;
        OB.net.command(command).then(function () {
          b.disabled = false;
          OB.handlers.pollSoon();
        });
      });
      parent.appendChild(b);
      return b;
    },
    group: function (parent, id) {
      var g = OB.draw.el('div', 'buttonGroup');
      if (id) g.id = id;
      parent.appendChild(g);
      return g;
    }
  };
})(window.OB);
