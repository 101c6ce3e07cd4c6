// A tab that lost the network while other machines took every place: once back it
// shows the program's refusal, waits and asks again, and shows the values once a
// place is free.
'use strict';

const { openClient, ask, run, until, assert } = require('./webClient');

run(async () => {
  const c = await openClient();
  const { page } = c;
  const shows = (what) => page.evaluate((what) => {
    const banner = document.getElementById('offline');
    const refused = document.body.classList.contains('refused');
    return what === 'refusal' ? refused && !banner.hidden : !refused && banner.hidden;
  }, what);
  await until(() => page.evaluate(() => window.OB && OB.stats.applied > 0), 'the first status');

  await page.context().setOffline(true);
  await ask('hold-places'); // the tab's session has lapsed and every place is taken
  await page.context().setOffline(false);
  await until(() => shows('refusal'), 'the refusal on the page');
  const words = await page.textContent('#offline');
  assert.ok(words.includes('No Display Possible'), 'the refusal reads: ' + words);
  // The refusal in both looks; a look switched now still shows its logo, though
  // the page gets no file while it has no place.
  for (const look of ['day', 'night']) {
    if ((await page.evaluate(() => OB.look.current)) !== look) await page.click('#lookSwitch');
    await until(() => page.evaluate(() => {
      const logo = document.getElementById('logo');
      return logo.complete && logo.naturalWidth > 0;
    }), 'the ' + look + ' logo while refused');
    await c.screenshot('web_client_refused_' + look);
  }

  const before = await page.evaluate(() => OB.stats.applied);
  await ask('free-places'); // a place is free from now on
  await until(async () => (await shows('values'))
    && (await page.evaluate((n) => OB.stats.applied > n, before)), 'the values again within 15 s', 15000);
  assert.ok((await c.fieldText(0)).length > 1);
  await c.screenshot('web_client_back');
  // The refusals and the requests while offline were failed loads, nothing else.
  const others = c.errors.filter((e) => !e.startsWith('console: Failed to load resource'));
  c.errors.splice(0, c.errors.length, ...others);
  await c.finish();
});
