// A player's hands and eyes on the game's page in Debian's Chromium, for the page's tests:
// one command a line on standard input (JSON), one answer a line on standard output (JSON).
// Chromium runs headless and is kept off the network; the page is opened at the address
// given, with the clipboard allowed to it (fields are read as a player would copy them).
//
//   node browser.mjs <address> [<browser>]
import puppeteer from 'puppeteer-core';
import { createInterface } from 'node:readline';

const [address, executablePath = 'chromium'] = process.argv.slice(2);
const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--disable-gpu', '--window-size=1024,768'];
if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise

const answer = (value) => process.stdout.write(JSON.stringify(value) + '\n');
const messages = [];  // what the page said on its console, and its errors

const browser = await puppeteer.launch({ executablePath, headless: true, args });
const context = browser.defaultBrowserContext();
await context.overridePermissions(new URL(address).origin,
  ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
const page = await browser.newPage();
await page.setViewport({ width: 1024, height: 768 });
page.on('console', (m) => messages.push({ type: m.type(), text: m.text() }));
const requests = [];  // every address the page asked for
page.on('request', (r) => requests.push(r.url()));
page.on('pageerror', (e) => messages.push({ type: 'pageerror', text: String(e?.message ?? e) }));
// The page's program, seen from outside: its Emscripten module, caught as the page creates
// it, whose file system the tests change as a player would change the game's folder.
await page.evaluateOnNewDocument(() => {
  let entry;
  Object.defineProperty(window, 'zhuklony_entry', {
    configurable: true,
    get: () => entry,
    set: (create) => {
      entry = (config) => {
        (config.preRun ??= []).push((module) => { window.__zhuklonyModule = module; });
        return create(config);
      };
    },
  });
});

const commands = {
  async open() {
    await page.goto(address);
    return { title: await page.title() };
  },
  async click({ x, y, button = 'left', count = 1 }) {
    await page.mouse.click(x, y, { button, count, delay: 20 });
  },
  // Each move reaches the page before the next: Chromium hands pointer moves to the page once
  // a frame, the last of those that came in between, and the game counts every move.
  async move({ x, y }) {
    await page.mouse.move(x, y);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
  },
  async keys({ keys }) {
    for (const key of keys) await page.keyboard.press(key, { delay: 20 });
  },
  async copy() {
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
  },
  async clipboard() { return { text: await page.evaluate(() => navigator.clipboard.readText()) }; },
  async setClipboard({ text }) {
    await page.evaluate((t) => navigator.clipboard.writeText(t), text);
  },
  async shot({ path, x, y, width, height }) {
    await page.screenshot({ path, clip: { x, y, width, height } });
  },
  async page() {
    // A page being loaded anew ("Начать снова") has nothing to look at until it is loaded.
    for (let tries = 0; ; ++tries) {
      try {
        return await commands.look();
      } catch (error) {
        if (tries >= 50 || !/context|navigat/i.test(String(error?.message))) throw error;
        await new Promise((r) => setTimeout(r, 100));
      }
    }
  },
  async look() {
    return await page.evaluate(() => ({
      ended: !document.getElementById('ended').hidden,
      endedText: document.getElementById('ended').innerText,
      exitCode: document.getElementById('ended').dataset.exitCode ?? '',
      screenShown: !document.getElementById('screen').hidden,
      title: document.title,
      // Qt's windows, by their titles, and the cursor each one's contents show.
      windows: [...document.querySelectorAll('#screen *')].flatMap((e) =>
        e.shadowRoot ? [...e.shadowRoot.querySelectorAll('.qt-window')] : [])
        .filter((w) => w.style.display !== 'none')
        .map((w) => ({
          title: w.querySelector('.title-bar .window-name, .title')?.innerText ?? '',
          cursor: [...w.querySelectorAll('*')].map((e) => e.style.cursor).find(Boolean) ?? '',
          // the window's own area (menu bar and client area), where Qt draws it
          ...(({ left, top, width, height }) => ({ left, top, width, height }))(
            w.querySelector('canvas').getBoundingClientRect()),
        })),
    }));
  },
  // What Qt's accessibility layer tells a screen reader, as the desktop tests read boxes
  // through AT-SPI: the texts of each window's elements, once the layer is switched on as a
  // screen reader's user switches it on (its button, read only by screen readers).
  async spoken() {
    return await page.evaluate(() => {
      const roots = [...document.querySelectorAll('#screen *')].filter((e) => e.shadowRoot)
        .map((e) => e.shadowRoot);
      for (const root of roots) {
        for (const b of root.querySelectorAll('button.hidden-visually-read-by-screen-reader')) b.click();
      }
      return {
        windows: roots.flatMap((r) => [...r.querySelectorAll('.qt-window')])
          .filter((w) => w.style.display !== 'none')
          .map((w) => [...w.querySelectorAll('textarea, button, dialog, div, input')]
            .map((e) => (e.tagName === 'INPUT' ? e.value : e.childElementCount === 0 ? e.innerText || e.textContent : ''))
            .filter((t) => t && t.trim()).map((t) => t.trim())),
      };
    });
  },
  async messages() { return { messages }; },
  async requests() { return { requests, origin: new URL(address).origin }; },
  async remove({ name }) {
    return await page.evaluate((n) => {
      const fs = window.__zhuklonyModule.FS;
      window.__zhuklonyRemoved ??= {};
      window.__zhuklonyRemoved[n] = fs.readFile('/' + n);
      fs.unlink('/' + n);
      return { removed: n };
    }, name);
  },
  async restore({ name }) {
    return await page.evaluate((n) => {
      window.__zhuklonyModule.FS.writeFile('/' + n, window.__zhuklonyRemoved[n]);
      return { restored: n };
    }, name);
  },
  async evaluate({ script }) { return { value: await page.evaluate(script) }; },
  async close() { await browser.close(); process.exit(0); },
};

const lines = createInterface({ input: process.stdin });
for await (const line of lines) {
  let command;
  try {
    command = JSON.parse(line);
    answer({ ok: true, ...(await commands[command.do](command)) });
  } catch (error) {
    answer({ ok: false, error: String(error?.message ?? error) });
  }
}
await browser.close();
