// A measurement starts while the page, a second session of the same browser and
// two browsers on other machines poll: none of them is refused, the page keeps
// its session without asking for a place again, and it shows the measurement.
'use strict';

const { openClient, ask, run, until, assert } = require('./webClient');

run(async () => {
  const c = await openClient();
  const { page } = c;
  await until(() => page.evaluate(() => window.OB && OB.stats.applied > 0), 'the first status');
  await ask('others-poll');
  const before = await page.evaluate(() => ({ ...OB.stats }));
  await ask('start-measurement');
  // The second session polls on through the start: each of its answers must be 200.
  await until(async () => (await c.statusItems())[8] === '2', 'the measurement in the status');
  const applied = before.applied;
  await until(() => page.evaluate((n) => OB.stats.applied > n + 4, applied), 'statuses applied after the start');
  const after = await page.evaluate(() => ({ ...OB.stats }));
  assert.strictEqual(after.refused, before.refused, 'the page was refused');
  assert.strictEqual(after.joins, before.joins, 'the page asked for a place again');
  assert.strictEqual(after.failed, before.failed, 'polls went unanswered');
  await c.screenshot('web_client_after_start');
  const others = await ask('others-stop');
  console.log('the other browsers: ' + others);
  await c.finish();
});
