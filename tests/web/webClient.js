// Opens the remote display in the system's Chromium, keeps the log of every request
// and console message, and talks with the GoogleTest that started this script:
// "@@ <step>" on stdout asks it to act on the program, a line on stdin answers.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const readline = require('readline');
const assert = require('assert');
const { chromium, request } = require('playwright-core');

const baseUrl = process.env.ORBALEN_URL;
const artifacts = process.env.ORBALEN_ARTIFACTS || os.tmpdir();
assert.ok(baseUrl, 'ORBALEN_URL is not set');
const origin = new URL(baseUrl).origin;

const lines = readline.createInterface({ input: process.stdin });
const waiting = [];
const buffered = [];
lines.on('line', (l) => (waiting.length ? waiting.shift()(l) : buffered.push(l)));

// Asks the test to do one step on the program's side and waits for its answer.
async function ask(step) {
  process.stdout.write('@@ ' + step + '\n');
  const answer = await new Promise((resolve) => (buffered.length ? resolve(buffered.shift()) : waiting.push(resolve)));
  if (answer.startsWith('fail')) throw new Error('the test could not do "' + step + '": ' + answer);
  return answer;
}

const chromiumArgs = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                      '--disable-background-networking', '--disable-component-update', '--disable-sync'];

async function openClient(options = {}) {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'orbalen-chromium-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    locale: options.locale || 'en-US',
    viewport: options.viewport || { width: 1024, height: 720 },
    args: chromiumArgs,
  });
  const requests = [];
  const errors = [];
  context.on('request', (r) => requests.push(r.url()));
  const page = context.pages()[0] || (await context.newPage());
  page.on('console', (m) => { if (m.type() === 'error') errors.push('console: ' + m.text()); });
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  page.on('dialog', (d) => { errors.push('dialog: ' + d.message()); d.dismiss().catch(() => {}); });
  if (options.route) await options.route(context);
  await page.goto(baseUrl);

  // A second browser session of its own, as another remote display would have.
  const own = await request.newContext({ baseURL: origin });
  // Its session starts, as every one does, with a request for the page, and lives
  // on by its page's first command.
  assert.strictEqual((await own.get('/')).status(), 200, 'the page for the second session');
  assert.strictEqual((await own.post('/GETSTATUS')).status(), 200, 'the first status of the second session');
  const client = {
    page, requests, errors,
    async post(word) {
      const r = await own.post('/' + word);
      assert.strictEqual(r.status(), 200, word + ' answered ' + r.status());
      return r.text();
    },
    async statusItems() {
      const reply = await client.post('GETSTATUS');
      const cut = reply.indexOf(';');
      const text = reply.slice(cut + 1);
      assert.strictEqual(Number(reply.slice(0, cut)), text.length, 'length prefix of ' + reply);
      return text.split(';');
    },
    // What a field shows: its value text, ";" and its unit, as GETWERT gives it.
    async fieldText(i) {
      return page.evaluate((i) => {
        const f = document.getElementById('field' + i);
        return f.querySelector('.value').textContent + ';' + f.querySelector('.unit').textContent;
      }, i);
    },
    async fieldTitle(i) {
      return page.textContent('#field' + i + ' .fieldTitle');
    },
    async screenshot(name) {
      return screenshot(page, name);
    },
    // Every request went to the program, and the page reported no error.
    async finish() {
      const foreign = requests.filter((u) => !u.startsWith(origin + '/'));
      assert.deepStrictEqual(foreign, [], 'requests outside the program');
      assert.deepStrictEqual(errors, [], 'errors on the page');
      assert.ok(requests.length > 0);
      await own.dispose();
      await context.close();
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
  return client;
}

// A browser for fresh tabs of their own (contexts: each its own cache and cookies),
// which take the program's test certificate.
async function launchBrowser() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: chromiumArgs });
}

async function newTab(browser, cookies = []) {
  const context = await browser.newContext({
    ignoreHTTPSErrors: true, locale: 'en-US', viewport: { width: 1024, height: 720 } });
  if (cookies.length) await context.addCookies(cookies);
  return context.newPage();
}

// Whether the page shows the program's values: a status applied and a level in
// the first field. False while it is not the display (a refusal, a load under way).
async function showsValues(page) {
  try {
    return await page.evaluate(() => !!window.OB && OB.stats.applied > 0
      && /\d/.test(document.querySelector('#field0 .value').textContent));
  } catch (e) {
    return false;
  }
}

async function screenshot(page, name) {
  const file = path.join(artifacts, name + '.png');
  await page.screenshot({ path: file });
  return file;
}

// Runs a script's steps and ends the process with the outcome.
function run(steps) {
  steps().then(() => { lines.close(); process.exit(0); }, (e) => {
    process.stderr.write((e && e.stack) || String(e));
    process.stderr.write('\n');
    process.exit(1);
  });
}

// Polls fn until it returns a truthy value; the guard only ends a failing run.
async function until(fn, what, guardMs = 30000) {
  const end = Date.now() + guardMs;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error('timed out waiting for ' + (typeof what === 'function' ? what() : what));
    await new Promise((r) => setTimeout(r, 100));
  }
}

module.exports = { openClient, launchBrowser, newTab, showsValues, screenshot, ask, run, until, assert, origin, baseUrl };
