// The poll loop: the status every half second (which also keeps the session), and
// the texts whose change counters moved.
'use strict';

(function (OB) {
  var seen = { wert: [], label: [], info: null };
  var timer = 0, running = false, again = false, failures = 0, refused = false;

  function fetchText(word) {
    return OB.net.post(word);
  }

  function apply(st) {
    var pos = OB.def.pos, c = OB.def.commands, jobs = [];
    for (var i = 0; i < OB.def.fieldCount; i++) {
      (function (i) {
        var wert = st.n(pos.wert + i), label = st.n(pos.label + i);
        if (seen.wert[i] !== wert) {
          jobs.push(fetchText(c.wert + i).then(function (t) {
            if (t === null) return;
            OB.display.setValue(i, t);
            seen.wert[i] = wert;
          }));
        }
        if (seen.label[i] !== label) {
          jobs.push(fetchText(c.label + i).then(function (t) {
            if (t === null) return;
            OB.display.setTitle(i, t);
            seen.label[i] = label;
          }));
        }
        OB.display.setState(i, st.n(pos.color + i));
      })(i);
    }
    var info = st.n(pos.statusInfo);
    if (seen.info !== info) {
      jobs.push(fetchText(c.header).then(function (t) {
        if (t === null) return;
        OB.display.setEvent(t);
        seen.info = info;
      }));
    }
    var status = st.n(pos.statusMessung);
    OB.display.setStatus(status);
    OB.menu.update(status);
    OB.kalControl.update(status, st);
    OB.korControl.update(status, st);
    OB.stats.applied++;
    return Promise.all(jobs);
  }

  function schedule(ms) {
    window.clearTimeout(timer);
    timer = window.setTimeout(poll, ms);
  }

  // A refused page stops polling, shows the program's words and asks for the
  // page again after a while; the program keeps its place in line while it asks.
  // Resolves to the time until the next turn.
  function rejoin() {
    return OB.net.join().then(function (r) {
      refused = r.refused !== null || !r.online;
      failures = r.online ? 0 : failures + 1;
      OB.display.setRefused(r.refused);
      OB.display.setOnline(r.online && r.refused === null);
      if (r.refused !== null) return OB.def.refusedRetryMs;
      return r.online ? 0 : OB.def.pollMs;
    });
  }

  function poll() {
    if (running) { again = true; return; }
    running = true;
    var next = OB.def.pollMs;
    var turn = refused ? rejoin() : OB.net.status().then(function (r) {
      if (r.refused !== null) return rejoin();
      failures = r.online ? 0 : failures + 1;
      OB.display.setOnline(failures < 2);
      return r.status ? apply(r.status) : null;
    });
    turn.then(function (ms) {
      if (typeof ms === 'number') next = ms;
    }).catch(function () {
      // A broken reply must never stop the loop.
    }).then(function () {
      running = false;
      var soon = again && !refused;
      again = false;
      schedule(soon ? 0 : next);
    });
  }

  OB.handlers = {
    // After a button press: show its effect without waiting for the next turn.
    pollSoon: function () { if (running) again = true; else schedule(0); }
  };

  function start() {
    OB.buildPage();
    window.setInterval(OB.display.blink, OB.def.blinkMs);
    poll();
  }

  // The page's loader runs this script last, often after the page was read.
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})(window.OB);
