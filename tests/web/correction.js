// The correction wizard stepped from the page once the operator allowed remote
// control: the duration page, the description of the loudest place as the operator
// types it, the built-in noise switched from the page, and Cancel.
'use strict';

const { openClient, run, until, assert } = require('./webClient');

run(async () => {
  const c = await openClient();
  const { page } = c;
  const step = () => page.getAttribute('#korPanel', 'data-step');
  await until(async () => (await page.isVisible('#korPanel')) && (await step()) === '24', 'the duration page');
  assert.match(await page.textContent('#korText'), /^Duration \S+$/);

  await page.click('#btnKorNext');
  await until(async () => (await step()) === '1', 'the description of the loudest place');
  // The operator's text, with its ";" and markup, as it stands.
  const memo = 'Front row; left <b>side</b>';
  await until(async () => (await page.textContent('#korText')) === memo, 'the typed description');
  assert.strictEqual(await page.$eval('#korText', (e) => e.childElementCount), 0);

  await page.click('#btnKorNext');
  await until(async () => (await step()) === '4', 'the loudest-place page');
  assert.ok(await page.isVisible('#btnKorNoiseOn'));
  const option = () => page.getAttribute('#korItem', 'data-value');
  await page.click('#btnKorNoiseOff');
  await until(async () => (await option()) === 'OFF', 'the built-in noise off');
  await page.click('#btnKorNoiseOn');
  await until(async () => (await option()) === 'ON', 'the built-in noise on');
  await c.screenshot('web_client_correction');

  await page.click('#btnKorCancel');
  await until(async () => page.isHidden('#korPanel'), 'the correction panel to close');
  await c.finish();
});
