// The page over HTTPS while crowds of machines send TLS hellos and wait: for each
// crowd the test brings ("@@ next-crowd", answered with its name, or "done"), the
// page is loaded ORBALEN_LOADS times (10 unless set), each time in a fresh tab
// with an empty cache and the session cookie of the last, as a browser reloading
// it; every load must show the program's values within the guard.
'use strict';

const { launchBrowser, newTab, showsValues, screenshot, ask, run, until, assert, baseUrl } = require('./webClient');

const loads = Number(process.env.ORBALEN_LOADS || 10);
const guardMs = 60000; // failure guard only

run(async () => {
  const browser = await launchBrowser();
  let cookies = [];
  for (;;) {
    const crowd = await ask('next-crowd');
    if (crowd === 'done') break;
    const failed = [];
    let shown = 0;
    for (let i = 1; i <= loads; i++) {
      const page = await newTab(browser, cookies);
      const started = Date.now();
      let outcome;
      try {
        await page.goto(baseUrl, { timeout: guardMs });
        await until(() => showsValues(page), 'the values', guardMs);
        shown++;
        outcome = 'values after ' + (Date.now() - started) + ' ms';
      } catch (e) {
        outcome = 'failed: ' + e.message.split('\n')[0];
        failed.push('load ' + i + ': ' + outcome);
      }
      console.log(crowd + ', load ' + i + ': ' + outcome);
      if (i === loads) await screenshot(page, 'web_crowd_' + crowd.replace(/\W+/g, '_'));
      cookies = await page.context().cookies();
      await page.context().close();
    }
    console.log(crowd + ': ' + shown + ' of ' + loads + ' loads showed values');
    assert.deepStrictEqual(failed, [], crowd);
  }
  await browser.close();
});
