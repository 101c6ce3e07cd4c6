// Builds the whole display: the head line with logo, event name and look switch;
// the upper area with fields 0 and 1 one above the other; the middle area with
// fields 2 and 3 side by side; below them the buttons of the current operation.
'use strict';

(function (OB) {
  var d = OB.draw;

  function makeField(index, top) {
    var root = d.el('div', 'field');
    root.id = 'field' + index;
    root.dataset.state = '0';
    root.dataset.shown = '0';
    var valueBox = d.el('div', 'fieldValue');
    var value = d.el('span', 'value');
    var unit = d.el('span', 'unit');
    valueBox.appendChild(value);
    valueBox.appendChild(unit);
    var title = d.el('div', 'fieldTitle');
    root.appendChild(valueBox);
    root.appendChild(title);
    return { index: index, top: top, root: root, valueBox: valueBox, value: value, unit: unit, title: title };
  }

  OB.buildPage = function () {
    var app = document.getElementById('app');
    document.documentElement.lang = OB.lang;
    document.title = OB.txt.title;

    var head = d.el('header', 'headLine');
    var logo = d.el('img', 'logo');
    logo.id = 'logo';
    logo.alt = 'Orbalen';
    // A logo whose file did not come (a dropped connection) is asked for again.
    logo.addEventListener('error', function () {
      var src = logo.getAttribute('src');
      window.setTimeout(function () {
        if (logo.getAttribute('src') === src) logo.src = src;
      }, OB.def.fileRetryMs);
    });
    head.appendChild(logo);
    var event = d.el('div', 'eventName');
    event.id = 'eventName';
    head.appendChild(event);
    var state = d.el('div', 'statusText');
    state.id = 'statusText';
    head.appendChild(state);
    var look = d.el('button', 'obButton lookSwitch');
    look.type = 'button';
    look.id = 'lookSwitch';
    look.title = OB.txt.lookSwitch;
    head.appendChild(look);
    app.appendChild(head);

    var offline = d.el('div', 'offline', OB.txt.offline);
    offline.id = 'offline';
    offline.hidden = true;
    app.appendChild(offline);

    var upper = d.el('section', 'upperArea');
    var middle = d.el('section', 'middleArea');
    OB.fields = [makeField(0, true), makeField(1, true), makeField(2, false), makeField(3, false)];
    upper.appendChild(OB.fields[0].root);
    upper.appendChild(OB.fields[1].root);
    middle.appendChild(OB.fields[2].root);
    middle.appendChild(OB.fields[3].root);
    app.appendChild(upper);
    app.appendChild(middle);

    var controls = d.el('section', 'controls');
    controls.id = 'controls';
    app.appendChild(controls);

    OB.ui = { logo: logo, event: event, state: state, look: look, offline: offline, controls: controls };
    OB.look.init();
    OB.menu.init(controls);
    OB.kalControl.init(controls);
    OB.korControl.init(controls);
    OB.sizer.later();
  };

  // Day and night look: the light or the dark colours of the program, and the
  // matching logo. The choice is kept in this browser.
  OB.look = {
    current: 'night',
    init: function () {
      var stored = null;
      try { stored = window.localStorage.getItem(OB.def.lookKey); } catch (e) { stored = null; }
      OB.look.apply(stored === 'day' ? 'day' : 'night');
      // The other look's logo comes with the page too: a look switched while the
      // program holds no place for this page (which then gets no file) finds its
      // logo in the cache.
      new Image().src = OB.look.current === 'day' ? 'nightLogo.svg' : 'dayLogo.svg';
      OB.ui.look.addEventListener('click', function () {
        OB.look.apply(OB.look.current === 'day' ? 'night' : 'day');
        try { window.localStorage.setItem(OB.def.lookKey, OB.look.current); } catch (e) { /* private mode */ }
      });
    },
    apply: function (look) {
      OB.look.current = look;
      document.body.classList.toggle('day', look === 'day');
      document.body.classList.toggle('night', look !== 'day');
      OB.ui.logo.src = look === 'day' ? 'dayLogo.svg' : 'nightLogo.svg';
      // The button names the look it switches to.
      OB.draw.setText(OB.ui.look, look === 'day' ? OB.txt.night : OB.txt.day);
    }
  };
})(window.OB);
