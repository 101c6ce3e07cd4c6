// The loudest-spot search from the page: a field without a value shows "---", the test
// noise goes on and off, and the held highest levels start anew.
'use strict';

const { openClient, ask, run, until, assert } = require('./webClient');

run(async () => {
  const c = await openClient();
  const { page } = c;
  const status = () => page.getAttribute('body', 'data-status');
  await until(async () => (await status()) === '1', 'the spot search');
  // A field without a value (reply "---", state 0) shows "---", as the program's
  // window does; the next poll puts the program's value back.
  const shown = await page.evaluate(() => {
    OB.display.setValue(0, '---;');
    OB.display.setState(0, 0);
    const v = document.querySelector('#field0 .value');
    return v.textContent + ' ' + getComputedStyle(v).visibility;
  });
  assert.strictEqual(shown, '--- visible');
  assert.ok(await page.isVisible('#btnNoiseOn'));
  assert.ok(await page.isHidden('#btnNoiseOff'));
  assert.ok(await page.isVisible('#btnPeakReset'));

  await page.click('#btnNoiseOn');
  await until(async () => (await status()) === '4', 'status 4 after the test-noise button');
  assert.ok(await page.isVisible('#btnNoiseOff'));
  await ask('noise-is-on');
  await c.screenshot('web_client_spot_search');

  await page.click('#btnNoiseOff');
  await until(async () => (await status()) === '1', 'status 1 after the second press');
  await ask('noise-is-off');

  await ask('hold-levels');
  await page.click('#btnPeakReset');
  await ask('hold-was-reset');
  await c.finish();
});
