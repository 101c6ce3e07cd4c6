// While a measurement runs: the four fields follow the program's value texts,
// titles and level states, flashing fields alternate, the event name shows as text
// and follows a header change, and a broken status reply is dropped.
'use strict';

const { openClient, ask, run, until, assert } = require('./webClient');

const RED = 'rgb(230, 76, 88)';

run(async () => {
  const c = await openClient();
  const { page } = c;
  await until(() => page.evaluate(() => window.OB && OB.stats.applied > 0), 'the first status');

  // Within one poll the fields show what the program mirrors. The dose field grows
  // with every step, so the engine holds still while both sides are compared; a step
  // that was under way still reaches both sides, and the comparison waits for that.
  await ask('hold-engine');
  let last = '';
  await until(async () => {
    const want = [], titles = [];
    for (let i = 0; i < 4; i++) {
      want.push(await c.post('GETWERT' + i));
      titles.push(await c.post('GETLABEL' + i));
    }
    await page.waitForTimeout(600);
    const shown = [], shownTitles = [];
    for (let i = 0; i < 4; i++) {
      shown.push(await c.fieldText(i));
      shownTitles.push(await c.fieldTitle(i));
    }
    last = JSON.stringify({ want, shown, titles, shownTitles });
    return JSON.stringify(want) === JSON.stringify(shown) && JSON.stringify(titles) === JSON.stringify(shownTitles);
  }, () => 'the fields to equal GETWERT0..3 and GETLABEL0..3: ' + last, 5000);
  await ask('run-engine');

  const items = await c.statusItems();
  assert.strictEqual(items[8], '2', 'a measurement runs');
  // A field that stays over its limit (the short Leq of a loud tone).
  await page.waitForTimeout(1000);
  const again = await c.statusItems();
  const steady = [0, 1, 2, 3].filter((i) => items[9 + i] === '3' && again[9 + i] === '3');
  const states = again.slice(9, 13);

  // A field over its limit: red, and it stays red.
  assert.ok(steady.length > 0, 'a field over its limit, states ' + items.slice(9, 13) + ' and ' + states);
  const over = steady[steady.length - 1];
  await until(async () => (await page.getAttribute('#field' + over, 'data-state')) === '3', 'state 3 on the page');
  for (let i = 0; i < 5; i++) {
    assert.strictEqual(await page.$eval('#field' + over, (e) => getComputedStyle(e).color), RED);
    await page.waitForTimeout(150);
  }

  // Both looks, for a person to look at.
  await c.screenshot('web_client_measuring_night');
  await page.click('#lookSwitch');
  assert.ok(await page.$eval('body', (b) => b.classList.contains('day')));
  assert.ok((await page.getAttribute('#logo', 'src')).endsWith('dayLogo.svg'));
  await page.waitForTimeout(400);
  await c.screenshot('web_client_measuring_day');
  await page.click('#lookSwitch');
  assert.ok((await page.getAttribute('#logo', 'src')).endsWith('nightLogo.svg'));

  // Once the options let levels over the limit flash, the field shows red and the
  // neutral look in turn.
  await ask('flash-over-limit');
  await until(async () => (await c.statusItems())[9 + over] === '5', 'state 5 in the program');
  const seen = new Set();
  await until(async () => {
    seen.add(await page.$eval('#field' + over, (e) => getComputedStyle(e).color));
    return seen.size >= 2;
  }, 'the flashing field to alternate');
  assert.ok(seen.has(RED), 'red among ' + [...seen]);

  // The event name is text, never markup.
  const name = '<img src=x onerror=alert(1)>;x';
  await until(async () => (await page.textContent('#eventName')) === name, 'the event name');
  assert.strictEqual(await page.$$eval('img', (l) => l.filter((e) => !e.classList.contains('logo')).length), 0);

  // A status reply cut short, and one whose length prefix is wrong (claiming the
  // calibration wizard), are dropped; the polls after them go on.
  const before = await page.evaluate(() => ({ ...OB.stats }));
  let broken = 0;
  await page.route('**/GETSTATUS', async (route) => {
    const response = await route.fetch();
    const body = await response.text();
    broken++;
    if (broken === 1) {
      await route.fulfill({ response, body: body.slice(0, body.length - 3) });
    } else if (broken === 2) {
      const cut = body.indexOf(';');
      const items = body.slice(cut + 1).split(';');
      items[8] = '3';
      const text = items.join(';') + ';0;30;94;12;1';
      await route.fulfill({ response, body: (text.length + 5) + ';' + text });
    } else {
      await route.fallback();
    }
  });
  await until(() => page.evaluate((b) => OB.stats.dropped >= b.dropped + 2, before), 'two dropped replies');
  await page.unroute('**/GETSTATUS');
  const afterDrop = await page.evaluate(() => OB.stats.applied);
  await until(() => page.evaluate((n) => OB.stats.applied >= n + 2, afterDrop), 'polls after the dropped ones');
  assert.ok(await page.isHidden('#kalPanel'), 'the broken reply did not open the calibration panel');
  assert.strictEqual(await page.getAttribute('body', 'data-status'), '2');

  // The wizards' free texts (a warning, a location summary) are the rest of the
  // reply: their ";" and markup show literally and shift no other item.
  const remark = 'Mic moved; see <b>note</b> & recheck;';
  const summary = 'A: Front row; C: <i>Stage</i> left';
  let tail = '';
  await page.route('**/GETSTATUS', async (route) => {
    const response = await route.fetch();
    const body = await response.text();
    const items = body.slice(body.indexOf(';') + 1).split(';').slice(0, 27);
    items[8] = tail.startsWith(';4;') ? '3' : '5';
    const text = items.join(';') + tail;
    await route.fulfill({ response, body: text.length + ';' + text });
  });
  tail = ';4;31;96;7;257;' + remark;
  await until(async () => (await page.textContent('#kalInfo')) === remark, 'the warning text');
  assert.strictEqual(await page.textContent('[data-item="crest"]'), '3.1');
  assert.strictEqual(await page.textContent('[data-item="maxLevel"]'), '96 dB');
  assert.strictEqual(await page.textContent('[data-item="seconds"]'), '7 s');
  assert.strictEqual(await page.textContent('[data-item="mic"]'), 'Measurement microphone (verification)');
  assert.strictEqual(await page.$eval('#kalInfo', (e) => e.childElementCount), 0);
  tail = ';30;12;-3;5;' + summary;
  await until(async () => (await page.textContent('#korText')) === summary, 'the location summary');
  assert.ok(await page.isHidden('#kalPanel'));
  assert.strictEqual(await page.textContent('#korNumbers'), 'A 1.2 dB   C -0.3 dB   Z 0.5 dB');
  assert.strictEqual(await page.$eval('#korText', (e) => e.childElementCount), 0);
  await page.unroute('**/GETSTATUS');
  await until(async () => page.isHidden('#korPanel'), 'the correction panel to close with the real status');

  // The header changes; the change counter brings the new name.
  await ask('change-header');
  await until(async () => (await page.textContent('#eventName')) === 'Zweiter Abend; Halle 2', 'the new event name');

  await c.finish();
});
