// The program's command interface: every command is a POST whose path is the
// command word; every answer is plain text.
'use strict';

(function (OB) {
  OB.stats = { polls: 0, applied: 0, dropped: 0, failed: 0, refused: 0, joins: 0 };

  // One request; resolves to { status, text }, or null when no answer came.
  function ask(path, method) {
    var ctrl = typeof AbortController === 'function' ? new AbortController() : null;
    var timer = ctrl ? window.setTimeout(function () { ctrl.abort(); }, OB.def.requestTimeoutMs) : 0;
    return window.fetch(path, {
      method: method, cache: 'no-store', credentials: 'same-origin',
      signal: ctrl ? ctrl.signal : undefined
    }).then(function (r) {
      return r.text().then(function (t) { return { status: r.status, text: t }; });
    }).then(function (a) {
      window.clearTimeout(timer);
      return a;
    }, function () {
      window.clearTimeout(timer);
      return null;
    });
  }

  // The program's refusal page as lines of plain text ("" when there is none).
  function refusalText(html) {
    try {
      var body = new DOMParser().parseFromString(html, 'text/html').body;
      var walker = body.ownerDocument.createTreeWalker(body, NodeFilter.SHOW_TEXT);
      while (walker.nextNode())
        walker.currentNode.nodeValue = walker.currentNode.nodeValue.replace(/\s+/g, ' ');
      body.querySelectorAll('br').forEach(function (e) { e.replaceWith('\n'); });
      body.querySelectorAll('h1, h2, h3, p, div').forEach(function (e) { e.append('\n'); });
      return body.textContent.split('\n').map(function (l) { return l.trim(); })
        .filter(function (l) { return l !== ''; }).join('\n');
    } catch (e) {
      return '';
    }
  }

  // A refused request: the program holds no place for this page (all taken, or
  // its session ended); 'refused' carries the program's words.
  function refusal(a) {
    return a && a.status === 403 ? { refused: refusalText(a.text) } : null;
  }

  function post(word) {
    return ask(word, 'POST').then(function (a) {
      return a && a.status >= 200 && a.status < 300 ? a.text : null;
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
      return ask(OB.def.commands.status, 'POST').then(function (a) {
        var refused = refusal(a);
        if (refused) { OB.stats.refused++; return { online: true, status: null, refused: refused.refused }; }
        if (!a || a.status < 200 || a.status >= 300) {
          OB.stats.failed++;
          return { online: false, status: null, refused: null };
        }
        var parsed = parseStatus(a.text);
        if (!parsed) OB.stats.dropped++;
        return { online: true, status: parsed, refused: null };
      });
    },
    // Asks for the page again, which is how a session starts: { online, refused }
    // with refused null once a place was given.
    join: function () {
      OB.stats.joins++;
      return ask(OB.def.pagePath, 'GET').then(function (a) {
        var refused = refusal(a);
        if (refused) return { online: true, refused: refused.refused };
        return { online: !!a && a.status >= 200 && a.status < 300, refused: null };
      });
    }
  };
})(window.OB);
