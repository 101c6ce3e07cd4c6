// The calibration wizard stepped from the page once the operator allowed remote
// control: the level check, the sampling with its remaining seconds, and Cancel.
'use strict';

const { openClient, run, until, assert } = require('./webClient');

run(async () => {
  const c = await openClient({ locale: 'de-DE' });
  const { page } = c;
  const kal = () => page.getAttribute('#kalPanel', 'data-kal-status');
  await until(async () => (await page.isVisible('#kalPanel')) && (await kal()) === '0', 'the calibration panel');
  // The browser asks for German: the display's own captions follow it.
  assert.strictEqual(await page.textContent('#btnKalNext'), 'Weiter');

  await page.click('#btnKalNext'); // start the level check
  await until(async () => (await kal()) === '8', 'the level check to find a good level');
  await page.click('#btnKalNext'); // into the sampling
  await until(async () => (await kal()) === '2', 'the sampling');

  // The remaining seconds count down in the page.
  const seen = [];
  await until(async () => {
    const v = await page.getAttribute('.infoValue[data-item="seconds"]', 'data-value');
    if (v !== '' && v !== null && (seen.length === 0 || seen[seen.length - 1] !== Number(v))) seen.push(Number(v));
    return seen.length >= 3;
  }, 'three different remaining times');
  for (let i = 1; i < seen.length; i++) assert.ok(seen[i] < seen[i - 1], 'counts down: ' + seen);
  await c.screenshot('web_client_calibration');

  await page.click('#btnKalCancel');
  await until(async () => page.isHidden('#kalPanel'), 'the calibration panel to close');
  await c.finish();
});
