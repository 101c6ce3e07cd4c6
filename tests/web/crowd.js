// The page while crowds of machines hold thousands of connections to the program:
// for each crowd the test brings ("@@ next-crowd", answered with its name, or
// "done"), the page is loaded ORBALEN_LOADS times (3 unless set), each time in a
// fresh tab with an empty cache and the session cookie of the last, as a browser
// reloading it; every load must show the program's values within 10 s.
'use strict';

const { launchBrowser, newTab, showsValues, screenshot, ask, run, until, assert, baseUrl } = require('./webClient');

const loads = Number(process.env.ORBALEN_LOADS || 3);
const withinMs = 10000; // the values, from the start of the load

run(async () => {
  const browser = await launchBrowser();
  let cookies = [];
  const slowest = [];
  for (;;) {
    const crowd = await ask('next-crowd');
    if (crowd === 'done') break;
    const failed = [];
    const times = [];
    for (let i = 1; i <= loads; i++) {
      const page = await newTab(browser, cookies);
      const started = Date.now();
      let outcome;
      try {
        await page.goto(baseUrl, { timeout: withinMs });
        await until(() => showsValues(page), 'the values', withinMs - (Date.now() - started));
        const ms = Date.now() - started;
        times.push(ms);
        outcome = 'values after ' + ms + ' ms';
      } catch (e) {
        outcome = 'failed: ' + e.message.split('\n')[0];
        failed.push('load ' + i + ': ' + outcome);
      }
      console.log(crowd + ', load ' + i + ': ' + outcome);
      if (i === loads) await screenshot(page, 'web_crowd_' + crowd.replace(/\W+/g, '_'));
      cookies = await page.context().cookies();
      await page.context().close();
    }
    const worst = times.length ? Math.max(...times) + ' ms' : 'none in time';
    console.log(crowd + ': ' + times.length + ' of ' + loads + ' loads showed the values within ' + withinMs
                + ' ms, the slowest after ' + worst);
    slowest.push(crowd + ': ' + worst);
    assert.deepStrictEqual(failed, [], crowd);
  }
  console.log('slowest loads: ' + slowest.join('; '));
  await browser.close();
});
