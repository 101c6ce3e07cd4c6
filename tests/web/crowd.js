// The page while crowds of machines hold thousands of connections to the program:
// for each crowd the test brings ("@@ next-crowd", answered with a line of JSON:
// its name, the address the browser opens (the program's, or a slow network's in
// front of it) and the time each load has; or "done"), the page is loaded
// ORBALEN_LOADS times (3 unless set), each time in a fresh tab with an empty cache
// and the session cookie of the last, as a browser reloading it; every load must
// show the program's values within its time, from the start of the load. Every
// crowd is met, whatever the loads beside an earlier one came to.
'use strict';

const { launchBrowser, newTab, showsValues, screenshot, ask, run, until, assert } = require('./webClient');

const loads = Number(process.env.ORBALEN_LOADS || 3);

run(async () => {
  const browser = await launchBrowser();
  let cookies = [];
  const slowest = [];
  const failed = [];
  for (;;) {
    const answer = await ask('next-crowd');
    if (answer === 'done') break;
    const { name: crowd, url, withinMs } = JSON.parse(answer);
    const times = [];
    for (let i = 1; i <= loads; i++) {
      const page = await newTab(browser, cookies);
      const started = Date.now();
      let outcome;
      try {
        await page.goto(url, { timeout: withinMs });
        await until(() => showsValues(page), 'the values', withinMs - (Date.now() - started));
        const ms = Date.now() - started;
        times.push(ms);
        outcome = 'values after ' + ms + ' ms';
      } catch (e) {
        outcome = 'failed after ' + (Date.now() - started) + ' ms: ' + e.message.split('\n')[0];
        failed.push(crowd + ', load ' + i + ': ' + outcome);
      }
      console.log(crowd + ', load ' + i + ': ' + outcome);
      if (i === loads) await screenshot(page, 'web_crowd_' + crowd.replace(/\W+/g, '_'));
      cookies = await page.context().cookies();
      await page.context().close();
    }
    const worst = times.length ? Math.max(...times) + ' ms' : 'none in time';
    console.log(crowd + ': ' + times.length + ' of ' + loads + ' loads showed the values within ' + withinMs
                + ' ms, the fastest after ' + (times.length ? Math.min(...times) + ' ms' : 'none')
                + ', the slowest after ' + worst);
    slowest.push(crowd + ': ' + worst);
  }
  console.log('slowest loads: ' + slowest.join('; '));
  assert.deepStrictEqual(failed, []);
  await browser.close();
});
