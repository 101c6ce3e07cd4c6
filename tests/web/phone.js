// The page as a phone (390 px wide) and a desk (1280 px) show it, in both looks:
// nothing wider than the screen, the event name broken between words only, every
// field's caption clear of its value and both shown whole.
'use strict';

const { openClient, ask, run, until, assert } = require('./webClient');

// What the page shows where, measured in the browser.
function measure() {
  const box = (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  };
  // The rectangles of the text itself (a block's own box may be wider).
  const textBox = (e) => {
    const range = document.createRange();
    range.selectNodeContents(e);
    const rects = [...range.getClientRects()].filter((r) => r.width > 0 && r.height > 0);
    if (!rects.length) return null;
    return {
      left: Math.min(...rects.map((r) => r.left)), top: Math.min(...rects.map((r) => r.top)),
      right: Math.max(...rects.map((r) => r.right)), bottom: Math.max(...rects.map((r) => r.bottom)),
    };
  };
  // Each word of an element's text: the number of line pieces it is drawn in.
  const wordPieces = (e) => {
    const node = e.firstChild;
    const out = [];
    if (!node) return out;
    const text = node.textContent;
    const re = /\S+/g;
    let m;
    while ((m = re.exec(text))) {
      const range = document.createRange();
      range.setStart(node, m.index);
      range.setEnd(node, m.index + m[0].length);
      const lines = new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top)));
      out.push({ word: m[0], pieces: lines.size });
    }
    return out;
  };
  const fields = [0, 1, 2, 3].map((i) => {
    const f = document.getElementById('field' + i);
    const value = f.querySelector('.fieldValue');
    const title = f.querySelector('.fieldTitle');
    return {
      field: box(f), value: textBox(value), title: textBox(title),
      valueClipped: value.scrollWidth > value.clientWidth + 1 || value.scrollHeight > value.clientHeight + 1,
      titleClipped: title.scrollWidth > title.clientWidth + 1 || title.scrollHeight > title.clientHeight + 1,
      titleWords: wordPieces(title),
      text: f.querySelector('.value').textContent + ' ' + f.querySelector('.unit').textContent,
      caption: title.textContent,
    };
  });
  const event = document.getElementById('eventName');
  return {
    width: window.innerWidth,
    scrollWidth: document.documentElement.scrollWidth,
    event: { box: box(event), words: wordPieces(event) },
    buttons: [...document.querySelectorAll('button')].filter((b) => b.offsetParent).map((b) => ({
      text: b.textContent, clipped: b.scrollWidth > b.clientWidth + 1, box: box(b) })),
    fields,
  };
}

function overlaps(a, b) {
  return a && b && a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
}

function inside(inner, outer) {
  return inner && inner.left >= outer.left - 0.5 && inner.right <= outer.right + 0.5 && inner.top >= outer.top - 0.5
    && inner.bottom <= outer.bottom + 0.5;
}

async function check(c, width, height, eventName) {
  const { page } = c;
  await page.setViewportSize({ width, height });
  await until(() => page.evaluate(() => window.OB && OB.stats.applied > 1), 'the first status');
  await until(async () => (await page.textContent('#eventName')) === eventName, 'the event name');
  await until(() => page.evaluate(() => [0, 1, 2, 3].every((i) =>
    document.querySelector('#field' + i + ' .fieldTitle').textContent.length > 0
    && document.querySelector('#field' + i + ' .value').textContent.length > 0)), 'every field with value and caption');
  for (const look of ['night', 'day']) {
    if ((await page.evaluate(() => OB.look.current)) !== look) await page.click('#lookSwitch');
    // Fitted and measured in one turn of the page: a status poll can change a text
    // at any time, and the sizer fits it only in the next frame.
    const m = await page.evaluate('(OB.sizer.fitAll(), (' + measure.toString() + ')())');
    const where = width + ' px, ' + look + ': ';
    assert.ok(m.scrollWidth <= m.width, where + 'the page is ' + m.scrollWidth + ' px wide');
    for (const w of m.event.words)
      assert.strictEqual(w.pieces, 1, where + 'the event name breaks "' + w.word + '"');
    assert.ok(m.event.box.right <= m.width, where + 'the event name reaches past the screen');
    for (const b of m.buttons) {
      assert.ok(!b.clipped, where + 'button "' + b.text + '" is cut');
      assert.ok(b.box.right <= m.width, where + 'button "' + b.text + '" reaches past the screen');
    }
    m.fields.forEach((f, i) => {
      const what = where + 'field ' + i + ' ("' + f.text + '", "' + f.caption + '")';
      assert.ok(f.value && f.title, what + ' shows no value or no caption');
      assert.ok(!overlaps(f.value, f.title), what + ': the caption overlaps the value '
        + JSON.stringify({ value: f.value, title: f.title }));
      assert.ok(inside(f.value, f.field), what + ': the value leaves its field');
      assert.ok(inside(f.title, f.field), what + ': the caption leaves its field');
      assert.ok(!f.valueClipped, what + ': the value is cut');
      assert.ok(!f.titleClipped, what + ': the caption is cut');
      for (const w of f.titleWords)
        assert.strictEqual(w.pieces, 1, what + ': the caption breaks "' + w.word + '"');
    });
    await c.screenshot('web_client_' + width + '_' + look);
  }
}

// One browser for both widths: a venue machine holds only a few sessions, and those
// of a closed browser stay until their idle life ends.
run(async () => {
  const name = await ask('event-name');
  const c = await openClient({ viewport: { width: 390, height: 844 } });
  await check(c, 390, 844, name);
  await check(c, 1280, 800, name);
  await c.finish();
});
