// A tab that is refused at its first load, while other machines hold every place:
// it shows the program's refusal, asks again by itself and shows the values within
// 15 s of a place coming free.
'use strict';

const { launchBrowser, newTab, showsValues, screenshot, ask, run, until, assert, baseUrl } = require('./webClient');

run(async () => {
  const browser = await launchBrowser();
  await ask('hold-places');
  const page = await newTab(browser);
  const refused = await page.goto(baseUrl);
  assert.strictEqual(refused.status(), 403);
  const words = await page.textContent('body');
  assert.ok(words.includes('10 clients'), 'the refusal reads: ' + words);
  await screenshot(page, 'web_refused_first_load');
  await ask('free-place'); // answered once a place is free
  const freed = Date.now();
  await until(() => showsValues(page), 'the values within 15 s of the free place', 15000);
  console.log('values ' + (Date.now() - freed) + ' ms after the place came free');
  await screenshot(page, 'web_refused_then_in');
  await browser.close();
});
