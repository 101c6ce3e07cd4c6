// The program's command interface: every command is a POST whose path is the
// command word; every answer is plain text.
'use strict';

(function (OB) {
  OB.stats = { polls: 0, applied: 0, dropped: 0, failed: 0 };

  function post(word) {
    var ctrl = typeof AbortController === 'function' ? new AbortController() : null;
    var timer = ctrl ? window.setTimeout(function () { ctrl.abort(); }, OB.def.requestTimeoutMs) : 0;
    return window.fetch(word, {
      method: 'POST', cache: 'no-store', credentials: 'same-origin',
      signal: ctrl ? ctrl.signal : undefined
    }).then(function (r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      return r.text();
    }).then(function (t) {
      window.clearTimeout(timer);
      return t;
    }, function () {
      window.clearTimeout(timer);
      return null;
    });
  }

  // The text after the n-th ";" of s ("" when s has fewer).
  function restAfter(s, n) {
    var at = -1;
    for (var i = 0; i < n; i++) {
      at = s.indexOf(';', at + 1);
      if (at < 0) return '';
    }
    return s.slice(at + 1);
  }

  var digits = /^-?\d+$/;

  // The status reply is "<length>;<text>", the length counting the text behind the
  // first ";". A reply whose prefix does not match was cut short or garbled: it is
  // dropped as a whole. Returns { text, items, n(i), rest(i) } or null.
  function parseStatus(reply) {
    if (typeof reply !== 'string') return null;
    var cut = reply.indexOf(';');
    if (cut <= 0 || !/^\d+$/.test(reply.slice(0, cut))) return null;
    var text = reply.slice(cut + 1);
    if (Number(reply.slice(0, cut)) !== text.length) return null;
    var items = text.split(';');
    if (items.length < OB.def.statusItems) return null;
    for (var i = 0; i < OB.def.statusItems; i++)
      if (!digits.test(items[i])) return null;
    return {
      text: text,
      items: items,
      n: function (i) { return i < items.length && digits.test(items[i]) ? Number(items[i]) : NaN; },
      // Everything behind item i-1: free texts may hold ";" themselves.
      rest: function (i) { return restAfter(text, i); }
    };
  }

  OB.net = {
    post: post,
    command: function (word) { return post(word); },
    parseStatus: parseStatus,
    status: function () {
      OB.stats.polls++;
      return post(OB.def.commands.status).then(function (reply) {
        if (reply === null) { OB.stats.failed++; return { online: false, status: null }; }
        var parsed = parseStatus(reply);
        if (!parsed) OB.stats.dropped++;
        return { online: true, status: parsed };
      });
    }
  };
})(window.OB);
