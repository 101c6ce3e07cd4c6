// Files whose connections drop at their first tries (a crowded network): the page
// asks for them again and shows the values, in its style and with its logo.
'use strict';

const { openClient, run, until, assert, showsValues } = require('./webClient');

run(async () => {
  const drops = { 'display.js': 2, 'obStyle.css': 1, 'nightLogo.svg': 1 };
  const asked = {};
  const c = await openClient({
    route: (context) => context.route(/\/(display\.js|obStyle\.css|nightLogo\.svg)$/, (route) => {
      const file = new URL(route.request().url()).pathname.slice(1);
      asked[file] = (asked[file] || 0) + 1;
      return asked[file] <= drops[file] ? route.abort('connectionreset') : route.continue();
    }),
  });
  const { page } = c;
  await until(() => showsValues(page), 'the values');
  await until(() => page.$eval('#logo', (l) => l.complete && l.naturalWidth > 0), 'the logo');
  for (const file of Object.keys(drops))
    assert.ok(asked[file] > drops[file], file + ' was asked for ' + asked[file] + ' times');
  // The night look's dark background comes from the style sheet.
  await until(() => page.$eval('body', (b) => getComputedStyle(b).backgroundColor === 'rgb(0, 0, 0)'),
    'the style sheet');
  await c.screenshot('web_client_after_dropped_files');
  // The dropped connections were failed loads, nothing else.
  const others = c.errors.filter((e) => !e.startsWith('console: Failed to load resource'));
  c.errors.splice(0, c.errors.length, ...others);
  await c.finish();
});
