// The page in a real browser: Debian's Chromium, headless, driven by
// puppeteer-core, against build-web/ served by web/serve.mjs on localhost.
// Run by make web-test (node --test tests/web/). The screenshots land in
// build-web/test-artefacts/. QUORVEL_PAGE names another built page to test.
import {after, afterEach, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import puppeteer from 'puppeteer-core';
import {Chess} from 'chess.js';

const ROOT = new URL('../../', import.meta.url).pathname;
const PAGE = process.env.QUORVEL_PAGE || join(ROOT, 'build-web');
const ARTEFACTS = join(PAGE, 'test-artefacts');
const MATE_IN_TWO = '7k/8/8/8/8/8/R7/1R4K1 w - - 0 1';

// Starts web/serve.mjs on a free port; resolves to {address, process,
// output()}, output() giving all the server has printed so far.
function serve(...options) {
  return new Promise((resolve, reject) => {
    const root = options.includes('--root') ? [] : ['--root', PAGE];
    const server = spawn(process.execPath, [join(ROOT, 'web/serve.mjs'), ...root, '--port', '0', ...options]);
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = text.match(/at (http:\/\/localhost:\d+\/)/);
      if (found) resolve({address: found[1], process: server, output: () => text});
    });
    server.on('exit', (code) => reject(new Error('the server ended (' + code + '): ' + text)));
  });
}

let browser;
let profile;
const servers = {};
const copies = [];  // copies of the page that tests change, removed at the end

before(async () => {
  mkdirSync(ARTEFACTS, {recursive: true});
  servers.isolated = await serve();
  servers.plain = await serve('--no-isolation');
  servers.logged = await serve('--log');
  profile = mkdtempSync(join(tmpdir(), 'quorvel-chromium-'));
  browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--user-data-dir=' + profile],
  });
});

after(async () => {
  if (browser) await browser.close();
  for (const server of Object.values(servers)) server.process.kill();
  if (profile) rmSync(profile, {recursive: true, force: true});
  for (const folder of copies) rmSync(folder, {recursive: true, force: true});
});

// The pages of the test under way. Each is closed when its test ends (its
// engine stops with it), and no test may leave an error on its console.
const openPages = [];

afterEach(async () => {
  const pages = openPages.splice(0);
  for (const page of pages) await page.browserContext().close();
  for (const page of pages) assert.deepEqual(page.errors, [], 'errors on the console');
});

const DESKTOP = {width: 1280, height: 800};
const PHONE = {width: 390, height: 844, isMobile: true, hasTouch: true};

// A fresh page (its own local storage) that collects its errors and the
// console's errors and warnings in page.errors. Every line the page sends
// the engine lands in window.sentLines; window.rewriteLine, when a test
// sets it, may change a line on its way.
async function newPage(viewport = DESKTOP) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  openPages.push(page);
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn') page.errors.push(message.type() + ': ' + message.text());
  });
  await page.evaluateOnNewDocument(() => {
    window.sentLines = [];
    const post = Worker.prototype.postMessage;
    Worker.prototype.postMessage = function (message, ...rest) {
      if (typeof message === 'string') {
        if (window.rewriteLine) message = window.rewriteLine(message);
        window.sentLines.push(message);
      }
      return post.call(this, message, ...rest);
    };
  });
  await page.setViewport(viewport);
  return page;
}

// A fresh page with the engine ready.
async function openPage(server = servers.isolated, viewport = DESKTOP) {
  const page = await newPage(viewport);
  await page.goto(server.address);
  await page.waitForFunction(() => document.body.dataset.engine === 'ready', {timeout: 30000});
  return page;
}

// Whether an element takes room on the page.
const visible = async (page, selector) => Boolean(await (await page.$(selector))?.boundingBox());
const box = async (page, selector) => (await page.$(selector)).boundingBox();

const data = (page, name) => page.evaluate((key) => document.body.dataset[key], name);
const text = (page, id) => page.$eval('#' + id, (element) => element.textContent);

async function clickSquare(page, square) {
  const rect = await page.$(`#board rect[data-square="${square}"]`);
  const box = await rect.boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

// The page's game as UCI moves.
const pageMoves = (page) => page.$$eval('#moves .move', (spans) => spans.map((span) => span.dataset.uci));

async function setMode(page, mode) {
  await page.click(mode === 'play' ? '#mode-play' : '#mode-analyse');
}

async function loadFen(page, fen) {
  await page.$eval('#fen', (box, value) => (box.value = value), fen);
  await page.click('#fen-load');
}

// The user's move by two clicks; a promotion takes the queen in the dialog.
async function playByClicks(page, move) {
  await page.waitForFunction(() => document.body.dataset.input === 'on', {timeout: 20000});
  await clickSquare(page, move.from);
  await clickSquare(page, move.to);
  if (move.promotion) {
    const queen = await page.waitForSelector('.promotion-dialog-button-group[data-piece$="q"]', {timeout: 5000});
    await queen.click();
  }
}

// Waits until the page's game has at least count half-moves or has ended.
async function waitForPlies(page, count, timeout = 20000) {
  await page.waitForFunction(
    (plies) => Number(document.body.dataset.plies) >= plies || document.body.dataset.result !== '',
    {timeout}, count);
}

describe('playing', () => {
  test('a game by clicks until it ends or 30 moves are played, every engine move legal', async () => {
    const page = await openPage();
    await page.select('#move-time', '200');
    let seed = 12345;
    const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    const referee = new Chess();
    let played = 0;
    while (played < 30 && !referee.isGameOver()) {
      const move = referee.moves({verbose: true})[Math.floor(random() * referee.moves().length)];
      await playByClicks(page, move);
      referee.move(move);
      try {
        await waitForPlies(page, referee.history().length + 1);
      } catch (error) {
        await page.screenshot({path: join(ARTEFACTS, 'game-stuck.png')});
        throw new Error(`no reply after ${move.lan} (${played} moves): ${await pageMoves(page)} ${await data(page, 'input')} ${await text(page, 'status')}`);
      }
      const moves = await pageMoves(page);
      assert.equal(moves[referee.history().length - 1], move.lan, 'the page took the clicked move');
      // The engine's answer, when there is one, must be legal where it was played.
      if (moves.length > referee.history().length) {
        const reply = moves[referee.history().length];
        assert.doesNotThrow(() => referee.move({from: reply.slice(0, 2), to: reply.slice(2, 4), promotion: reply[4]}),
          'engine move ' + reply + ' is legal in ' + referee.fen());
      }
      assert.equal(await data(page, 'fen'), referee.fen());
      played++;
    }
    if (referee.isGameOver()) assert.notEqual(await data(page, 'result'), '');
    await page.screenshot({path: join(ARTEFACTS, 'game.png')});
  });

  test('take-back returns to the user\'s turn; new game and a reload keep what the user chose', async () => {
    const page = await openPage();
    await page.select('#move-time', '200');
    await page.select('#strength', '1200');
    await playByClicks(page, {from: 'e2', to: 'e4'});
    await waitForPlies(page, 2);
    await playByClicks(page, {from: 'd2', to: 'd4'});
    await waitForPlies(page, 4);
    const before = await pageMoves(page);
    // Once the engine's move has arrived on the board, as a person would.
    await page.waitForFunction(() => document.body.dataset.input === 'on', {timeout: 5000});
    await page.click('#take-back');
    await waitForPlies(page, 2);
    assert.deepEqual(await pageMoves(page), before.slice(0, 2));
    assert.match(await text(page, 'status'), /Your move/);
    // The game and the settings survive a reload.
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.engine === 'ready', {timeout: 30000});
    assert.deepEqual(await pageMoves(page), before.slice(0, 2));
    assert.equal(await page.$eval('#move-time', (select) => select.value), '200');
    assert.equal(await page.$eval('#strength', (select) => select.value), '1200');
    await page.click('#new-game');
    assert.deepEqual(await pageMoves(page), []);
  });

  test('stored settings the page does not offer fall back to its own; the stored game stays', async () => {
    const page = await openPage();
    await page.evaluate(() => localStorage.setItem('quorvel.page', JSON.stringify({
      startFen: 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1',
      moves: ['e2e4'],
      settings: {strength: 1234, moveTime: '200', human: 'x', multiPv: 9, level: 200},
    })));
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.engine === 'ready', {timeout: 30000});
    const controls = await page.evaluate(() => ['strength', 'move-time', 'colour', 'multipv'].map(
      (id) => document.getElementById(id).value));
    assert.deepEqual(controls, ['0', '500', 'w', '2']);
    // White is the user's side again, so the engine answers e4.
    await waitForPlies(page, 2);
    assert.equal((await pageMoves(page))[0], 'e2e4');
  });

  test('playing Black: the engine opens, the board is flipped', async () => {
    const page = await openPage();
    await page.select('#move-time', '200');
    await page.select('#colour', 'b');
    await waitForPlies(page, 1);
    const [first] = await pageMoves(page);
    assert.doesNotThrow(() => new Chess().move({from: first.slice(0, 2), to: first.slice(2, 4)}));
    const a1 = await (await page.$('#board rect[data-square="a1"]')).boundingBox();
    const h8 = await (await page.$('#board rect[data-square="h8"]')).boundingBox();
    assert.ok(a1.y < h8.y, 'a1 is at the top');
  });

  test('at Elo 800 the engine answers with legal moves long before its 10 s a move are up', async () => {
    const page = await openPage();
    await page.select('#move-time', '10000');
    await page.select('#strength', '800');
    // Playing Black: the engine opens at once.
    await page.select('#colour', 'b');
    const referee = new Chess();
    // At full strength the engine would think for the whole 10 s; the
    // level's node budget ends its search within milliseconds.
    await waitForPlies(page, 1, 5000);
    const [first] = await pageMoves(page);
    assert.doesNotThrow(() => referee.move({from: first.slice(0, 2), to: first.slice(2, 4), promotion: first[4]}),
      'engine move ' + first + ' is legal');
    const reply = referee.moves({verbose: true})[0];
    await playByClicks(page, reply);
    referee.move(reply);
    await waitForPlies(page, 3, 5000);
    const second = (await pageMoves(page))[2];
    assert.doesNotThrow(() => referee.move({from: second.slice(0, 2), to: second.slice(2, 4), promotion: second[4]}),
      'engine move ' + second + ' is legal in ' + referee.fen());
    await page.waitForFunction(() => document.body.dataset.input === 'on', {timeout: 5000});
    await page.screenshot({path: join(ARTEFACTS, 'level-game.png')});
  });

  test('a Polyglot book the user picks is loaded into the worker and played from', async (t) => {
    const book = '/usr/share/games/gnuchess/book.bin';
    if (!existsSync(book)) return t.skip('no ' + book + ' (package gnuchess-book)');
    const page = await openPage();
    await page.select('#move-time', '200');
    const input = await page.$('#book-file');
    await input.uploadFile(book);
    await page.waitForFunction(() => document.getElementById('engine-messages').textContent.includes('Polyglot entries'),
      {timeout: 20000});
    await playByClicks(page, {from: 'e2', to: 'e4'});
    await waitForPlies(page, 2);
    assert.match(await text(page, 'engine-messages'), /book move \w+ weight \d+/);
  });
});

// Clicks Stop and measures in the page the milliseconds until the analysis
// shows as stopped (the engine's bestmove arrived).
const stopAnalysis = (page) => page.evaluate(async () => {
  const state = document.getElementById('analysis-state');
  const start = performance.now();
  document.getElementById('analyse-stop').click();
  while (state.dataset.state !== 'stopped') await new Promise((resolve) => setTimeout(resolve, 5));
  return performance.now() - start;
});

describe('analysis', () => {
  test('the depth grows, several lines in SAN, and a stop ends it within 0.5 s', async (t) => {
    const page = await openPage();
    await setMode(page, 'analyse');
    await page.waitForFunction(() => Number(document.getElementById('lines').dataset.depth) >= 3);
    const early = Number(await page.$eval('#lines', (list) => list.dataset.depth));
    await page.waitForFunction((depth) => Number(document.getElementById('lines').dataset.depth) > depth,
      {timeout: 20000}, early);
    const lines = await page.$$eval('#lines li', (items) => items.map((item) => item.textContent));
    assert.equal(lines.length, 2);
    for (const line of lines) assert.match(line, /^[+-]?\d+\.\d\d ?depth \d+: 1\. [NBRQKa-h]/);
    await page.screenshot({path: join(ARTEFACTS, 'board.png')});
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const took = await stopAnalysis(page);
    t.diagnostic('stopped after ' + Math.round(took) + ' ms');
    assert.ok(took < 500, 'stopped after ' + took + ' ms');
  });

  test('the controls below the lines keep their place as the depth grows', async () => {
    for (const viewport of [DESKTOP, PHONE]) {
      const page = await openPage(servers.isolated, viewport);
      await setMode(page, 'analyse');
      // A new position empties the lines; their next depths fill them.
      await loadFen(page, '4k3/pppppppp/8/8/8/8/8/4K3 w - - 0 1');
      const before = await box(page, '#fen-load');
      await page.waitForFunction(() => Number(document.getElementById('lines').dataset.depth) >= 8 &&
        document.querySelectorAll('#lines li').length === 2, {timeout: 20000});
      const after = await box(page, '#fen-load');
      assert.equal(after.y, before.y, viewport === PHONE ? 'phone' : 'desktop');
    }
  });

  test('a mate in two is found and shown as #2', async () => {
    const page = await openPage();
    await setMode(page, 'analyse');
    await loadFen(page, MATE_IN_TWO);
    await page.waitForFunction(() => [...document.querySelectorAll('#lines li')].some(
      (item) => item.dataset.score === 'mate 2'), {timeout: 20000});
    const best = await page.$eval('#lines li', (item) => item.textContent);
    assert.match(best, /^#2 ?depth \d+: 1\. R/);
  });

  test('the one-thread build on a page that is not isolated analyses and stops within 0.5 s', async (t) => {
    const page = await openPage(servers.plain);
    assert.match(await text(page, 'engine-state'), /one thread/);
    await setMode(page, 'analyse');
    await page.waitForFunction(() => Number(document.getElementById('lines').dataset.depth) >= 6, {timeout: 20000});
    const took = await stopAnalysis(page);
    t.diagnostic('stopped after ' + Math.round(took) + ' ms');
    assert.ok(took < 500, 'stopped after ' + took + ' ms');
  });

  test('an isolated page in a browser without WebAssembly SIMD runs the one-thread build and says why', async () => {
    // A copy of the page whose worker finds no SIMD, as such a browser's would.
    const copy = mkdtempSync(join(tmpdir(), 'quorvel-page-'));
    copies.push(copy);
    cpSync(PAGE, copy, {recursive: true, filter: (source) => !source.includes('test-artefacts')});
    const worker = readFileSync(join(PAGE, 'engine-worker.js'), 'utf8');
    assert.ok(worker.includes('WebAssembly.validate(SIMD_PROBE)'));
    writeFileSync(join(copy, 'engine-worker.js'), worker.replace('WebAssembly.validate(SIMD_PROBE)', 'false'));
    servers.withoutSimd = await serve('--root', copy);
    const page = await openPage(servers.withoutSimd);
    assert.match(await text(page, 'engine-state'), /one thread: the browser has no WebAssembly SIMD/);
    await setMode(page, 'analyse');
    await page.waitForFunction(() => Number(document.getElementById('lines').dataset.depth) >= 6, {timeout: 20000});
  });
});

describe('positions and games from text', () => {
  test('a FEN loads; a malformed one gets a message and leaves the game as it was', async () => {
    const page = await openPage();
    await setMode(page, 'analyse');
    await loadFen(page, MATE_IN_TWO);
    assert.equal(await data(page, 'fen'), MATE_IN_TWO);
    for (const bad of ['8/8/8 w - - 0 1', 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1',
      '7k/8/8/8/8/8/8/R3K2R b KQ - 0 1 extra', '7k/7R/8/8/8/8/8/4K3 w - - 0 1']) {
      await loadFen(page, bad);
      assert.match(await text(page, 'fen-message'), /^Not loaded: /, bad);
      assert.equal(await data(page, 'fen'), MATE_IN_TWO, bad);
    }
    // A castling right without its king or rook is dropped, as the engine
    // drops it, so the page never offers a castling the engine refuses.
    for (const [given, loaded] of [
      ['4k3/pppppppp/8/8/8/8/8/4K3 w K - 0 1', '4k3/pppppppp/8/8/8/8/8/4K3 w - - 0 1'],
      ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w KQkq - 0 1', 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w Qkq - 0 1'],
    ]) {
      await loadFen(page, given);
      assert.equal(await data(page, 'fen'), loaded);
    }
  });

  test('a PGN loads with its moves; a malformed one gets a message; Copy writes the game', async () => {
    const page = await openPage();
    await setMode(page, 'analyse');
    await page.$eval('#pgn', (box) => (box.value = '[Event "x"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 *'));
    await page.click('#pgn-load');
    assert.deepEqual(await pageMoves(page), ['e2e4', 'e7e5', 'g1f3', 'b8c6', 'f1b5']);
    await page.$eval('#pgn', (box) => (box.value = '1. e4 e5 2. Ke3 *'));
    await page.click('#pgn-load');
    assert.match(await text(page, 'pgn-message'), /^Not loaded: /);
    assert.equal((await pageMoves(page)).length, 5);
    await page.click('#pgn-copy');
    assert.match(await page.$eval('#pgn', (box) => box.value), /1\. e4 e5 2\. Nf3 Nc6 3\. Bb5/);
  });
});

describe('a page that cannot run', () => {
  // What a person sees: the reason, and neither the board nor a control.
  async function assertOnlyTheReason(page, reason) {
    assert.equal(await visible(page, '#unsupported'), true);
    assert.match(await text(page, 'unsupported'), reason);
    for (const selector of ['#board', '#new-game', '#mode-play', '#fen-load', '#side']) {
      assert.equal(await visible(page, selector), false, selector + ' is shown');
    }
  }

  test('without WebAssembly it says so instead of showing a board', async () => {
    const page = await newPage();
    await page.evaluateOnNewDocument(() => {
      delete globalThis.WebAssembly;
    });
    await page.goto(servers.isolated.address);
    await assertOnlyTheReason(page, /WebAssembly/);
  });

  test('opened from the file system it says why it cannot start and how to serve it', async () => {
    const page = await newPage();
    await page.goto('file://' + join(PAGE, 'index.html'));
    await assertOnlyTheReason(page, /node serve\.mjs.*http:\/\/localhost:8033\//);
  });
});

describe('the engine cannot move', () => {
  // The engine gets another position than the game's: one it refuses, so
  // that it answers "bestmove 0000", or the start position, where its move
  // is not legal in the game.
  const cases = [
    ['refuses the position', 'position fen 4k3/8/8/8/8/8/8/4K2P b - - 0 1', /could not move \(.*illegal position/],
    ['answers a move not legal in the game', 'position startpos', /could not move \(it sent \w+, which is not legal here\)/],
  ];
  for (const [name, replacement, message] of cases) {
    test('when it ' + name + ', the page says so and gives the user the turn', async () => {
      const page = await openPage();
      await page.select('#move-time', '200');
      await page.evaluate((line) => {
        window.rewriteLine = (sent) => (sent.startsWith('position') ? line : sent);
      }, replacement);
      await playByClicks(page, {from: 'e2', to: 'e4'});
      await page.waitForFunction(() => document.body.dataset.refusal === 'yes' && document.body.dataset.input === 'on',
        {timeout: 10000});
      assert.match(await text(page, 'status'), message);
      // The user plays on for the engine's side, then the user's own; the
      // engine, given the game's position again, answers.
      await page.evaluate(() => (window.rewriteLine = null));
      await playByClicks(page, {from: 'e7', to: 'e5'});
      await waitForPlies(page, 2);
      assert.equal(await data(page, 'refusal'), '');
      await playByClicks(page, {from: 'g1', to: 'f3'});
      await waitForPlies(page, 4);
    });
  }
});

test('when the engine cannot start, the page says so and the user plays both sides', async () => {
  const page = await newPage();
  await page.evaluateOnNewDocument(() => {
    const RealWorker = Worker;
    window.Worker = function (url, options) {
      return new RealWorker('no-such-engine.js', options);
    };
  });
  await page.goto(servers.isolated.address);
  await page.waitForFunction(() => document.body.dataset.engine === 'failed', {timeout: 10000});
  assert.match(await text(page, 'status'), /^No engine \(.*\): you play both sides\.$/);
  await playByClicks(page, {from: 'e2', to: 'e4'});
  await waitForPlies(page, 1);
  await playByClicks(page, {from: 'e7', to: 'e5'});
  await waitForPlies(page, 2);
  // The browser reports the missing script on the console; nothing else may.
  page.errors = page.errors.filter((error) => !/404/.test(error));
});

test('the mode and the side changed at once turn the board the right way', async () => {
  const page = await openPage();
  await setMode(page, 'analyse');
  await new Promise((resolve) => setTimeout(resolve, 300));
  await page.evaluate(() => {
    document.getElementById('mode-play').click();
    const colour = document.getElementById('colour');
    colour.value = 'b';
    colour.dispatchEvent(new Event('change'));
  });
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const a1 = await box(page, '#board rect[data-square="a1"]');
  const h8 = await box(page, '#board rect[data-square="h8"]');
  assert.ok(a1.y < h8.y, 'a1 is at the top');
});

// A move typed into the page's box and entered.
async function typeMove(page, move) {
  await page.$eval('#move-entry', (entry) => (entry.value = ''));
  await page.type('#move-entry', move + '\n');
}

describe('following the game', () => {
  // The squares the board marks with the given class.
  const marked = (page, name) => page.$$eval(`#board g[data-square]:has(.${name})`,
    (groups) => groups.map((group) => group.dataset.square).sort());

  test('the engine\'s move is marked on the board and announced; a typed move; check is marked', async () => {
    const page = await openPage();
    await page.select('#move-time', '200');
    await page.waitForFunction(() => document.body.dataset.input === 'on');
    await typeMove(page, 'e4');
    await waitForPlies(page, 2);
    const reply = (await pageMoves(page))[1];
    await page.waitForFunction((squares) => [...document.querySelectorAll('#board g[data-square]:has(.marker-last-move)')]
      .map((group) => group.dataset.square).sort().join() === squares, {timeout: 5000},
    [reply.slice(0, 2), reply.slice(2, 4)].sort().join());
    const referee = new Chess();
    referee.move('e4');
    const san = referee.move({from: reply.slice(0, 2), to: reply.slice(2, 4), promotion: reply[4]}).san;
    assert.equal(await text(page, 'announce'), 'Quorvel played ' + san + '.');
    assert.equal(await page.$eval('#announce', (element) => element.getAttribute('aria-live')), 'polite');
    // Typed in SAN and in coordinates, a move that is not legal refused.
    await setMode(page, 'analyse');
    await loadFen(page, '4k3/8/8/8/8/8/8/R3K3 w Q - 0 1');
    await typeMove(page, 'Zz9');
    assert.match(await text(page, 'move-entry-message'), /Not a legal move here: Zz9/);
    await typeMove(page, 'a1a8');
    await page.waitForFunction(() => document.body.dataset.plies === '1');
    assert.deepEqual(await marked(page, 'marker-check'), ['e8']);
    assert.deepEqual(await marked(page, 'marker-last-move'), ['a1', 'a8']);
    await typeMove(page, 'Ke7');
    await page.waitForFunction(() => document.body.dataset.plies === '2');
    assert.deepEqual(await marked(page, 'marker-check'), []);
  });

  test('the move list steps through the game by click and keys; the analysis follows', async () => {
    const page = await openPage();
    await setMode(page, 'analyse');
    await page.$eval('#pgn', (area) => (area.value = '1. e4 e5 2. Nf3 Nc6 3. Bb5 *'));
    await page.click('#pgn-load');
    const lastPosition = () => page.evaluate(() => window.sentLines.filter((line) => line.startsWith('position')).pop());
    const steps = [
      [() => page.click('#moves .move[data-ply="2"]'), 2, 'e5', 'bp'],
      [() => page.keyboard.press('ArrowLeft'), 1, 'e4', 'wp'],
      [() => page.keyboard.press('Home'), 0, 'e2', 'wp'],
      [() => page.keyboard.press('ArrowLeft'), 0, 'e2', 'wp'],
      [() => page.keyboard.press('End'), 5, 'b5', 'wb'],
      [() => page.keyboard.press('ArrowRight'), 5, 'b5', 'wb'],
      [() => page.click('#step-back'), 4, 'c6', 'bn'],
    ];
    const all = ['e2e4', 'e7e5', 'g1f3', 'b8c6', 'f1b5'];
    for (const [act, ply, square, piece] of steps) {
      await act();
      await page.waitForFunction((want) => document.body.dataset.shownPly === want, {timeout: 3000}, String(ply));
      await page.waitForSelector(`#board g[data-piece="${piece}"][data-square="${square}"]`, {timeout: 3000});
      assert.equal(await lastPosition(), 'position fen ' + new Chess().fen() + (ply ? ' moves ' + all.slice(0, ply).join(' ') : ''));
      assert.equal(await page.$eval('#moves [aria-current="true"]', (move) => move.dataset.ply).catch(() => '0'), String(ply));
    }
    // A move at an earlier position replaces the game's moves after it.
    await page.keyboard.press('Home');
    await page.waitForFunction(() => document.body.dataset.shownPly === '0');
    await typeMove(page, 'd4');
    await page.waitForFunction(() => document.body.dataset.plies === '1');
    assert.deepEqual(await pageMoves(page), ['d2d4']);
  });

  test('the evaluation bar shows the score of the position shown; the graph the scores over the game', async () => {
    const page = await openPage();
    await page.select('#move-time', '200');
    await playByClicks(page, {from: 'e2', to: 'e4'});
    await waitForPlies(page, 2);
    await playByClicks(page, {from: 'd2', to: 'd4'});
    await waitForPlies(page, 4);
    // The engine scored the positions after one and after three half-moves.
    assert.equal(await page.$eval('#graph', (graph) => graph.dataset.points), '2');
    await page.click('#moves .move[data-ply="2"]');
    assert.equal(await page.$eval('#eval-bar', (bar) => bar.dataset.score), '');
    await page.click('#moves .move[data-ply="1"]');
    assert.match(await page.$eval('#eval-bar', (bar) => bar.dataset.score), /^[+-]?\d+\.\d\d$/);
    // White mates: the bar is White's all but a sliver.
    await setMode(page, 'analyse');
    await loadFen(page, MATE_IN_TWO);
    await page.waitForFunction(() => document.getElementById('eval-bar').dataset.score === '#2', {timeout: 20000});
    await new Promise((resolve) => setTimeout(resolve, 400));
    const [white, bar] = [await box(page, '#eval-white'), await box(page, '#eval-bar')];
    assert.ok(white.height > 0.95 * bar.height, white.height + ' of ' + bar.height);
  });

  test('nothing moves while the engine thinks', async () => {
    const page = await openPage();
    await page.select('#move-time', '1000');
    const places = () => page.evaluate(() => ['board', 'new-game', 'analysis', 'moves'].map(
      (id) => Math.round(document.getElementById(id).getBoundingClientRect().top)));
    const before = await places();
    await playByClicks(page, {from: 'e2', to: 'e4'});
    await page.waitForFunction(() => document.getElementById('thinking').textContent !== '', {timeout: 5000});
    assert.deepEqual(await places(), before, 'while the engine thinks');
    await waitForPlies(page, 2);
    assert.deepEqual(await places(), before, 'after its move');
  });
});

describe('sizes and themes', () => {
  const background = (page) => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  const dark = (colour) => colour.match(/\d+/g).slice(0, 3).reduce((sum, part) => sum + Number(part), 0) < 200;

  for (const scheme of ['light', 'dark']) {
    test(`a phone in the ${scheme} theme: the analysis under the board, every control 44 px tall`, async () => {
      const page = await newPage(PHONE);
      await page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: scheme}]);
      await page.goto(servers.isolated.address);
      await page.waitForFunction(() => document.body.dataset.engine === 'ready', {timeout: 30000});
      assert.equal(dark(await background(page)), scheme === 'dark');
      await setMode(page, 'analyse');
      await page.waitForFunction(() => Number(document.getElementById('lines').dataset.depth) >= 3, {timeout: 20000});
      const analysis = await box(page, '#analysis');
      const mode = await box(page, '#mode-play');
      assert.ok(analysis.y < mode.y, 'the analysis comes before the other settings');
      const small = await page.evaluate(() => [...document.querySelectorAll(
        'button, select, input[type="text"], input[type="file"], label:has(input[type="radio"]), label:has(input[type="checkbox"])')]
        .filter((element) => element.offsetParent !== null && !element.closest('.visually-hidden'))
        .map((element) => [element.id || element.textContent.trim().slice(0, 20), element.getBoundingClientRect().height])
        .filter(([, height]) => height < 44));
      assert.deepEqual(small, []);
      await page.screenshot({path: join(ARTEFACTS, `phone-${scheme}.png`), fullPage: true});
    });
  }

  test('the theme follows the system until the user chooses one, which a reload keeps', async () => {
    const page = await openPage();
    await page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: 'dark'}]);
    assert.equal(dark(await background(page)), true, 'dark system');
    await page.select('#theme', 'light');
    assert.equal(dark(await background(page)), false, 'light chosen');
    await page.reload();
    assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'light');
    assert.equal(dark(await background(page)), false, 'light after a reload');
    await page.waitForFunction(() => document.body.dataset.engine === 'ready', {timeout: 30000});
    await page.select('#theme', 'system');
    assert.equal(dark(await background(page)), true, 'the system again');
    await page.screenshot({path: join(ARTEFACTS, 'desktop-dark.png')});
  });

  test('the table size goes to the engine, now and after a reload', async () => {
    const page = await openPage();
    await page.select('#hash', '256');
    await page.waitForFunction(() => window.sentLines.includes('setoption name Hash value 256'));
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.engine === 'ready', {timeout: 30000});
    const sizes = await page.evaluate(() => window.sentLines.filter((line) => line.startsWith('setoption name Hash')));
    assert.deepEqual(sizes, ['setoption name Hash value 256']);
    assert.doesNotMatch(await text(page, 'engine-messages'), /Hash/);
  });
});

describe('serving', () => {
  test('each file carries validators; a request that still fits them gets a 304 without a body', async () => {
    const url = servers.isolated.address + 'app.js';
    const first = await fetch(url);
    assert.equal(first.status, 200);
    const tag = first.headers.get('etag');
    const modified = first.headers.get('last-modified');
    assert.ok(tag && modified, 'ETag ' + tag + ', Last-Modified ' + modified);
    for (const [headers, status] of [
      [{'If-None-Match': tag}, 304],
      [{'If-None-Match': 'W/"other", ' + tag}, 304],
      [{'If-Modified-Since': modified}, 304],
      [{'If-None-Match': 'W/"other"'}, 200],
      [{'If-None-Match': 'W/"other"', 'If-Modified-Since': modified}, 200],
      [{'If-Modified-Since': new Date(Date.parse(modified) - 1000).toUTCString()}, 200],
    ]) {
      const answer = await fetch(url, {headers});
      assert.equal(answer.status, status, JSON.stringify(headers));
      assert.equal((await answer.arrayBuffer()).byteLength > 0, status === 200, JSON.stringify(headers));
    }
  });

  test('a load fetches each file once, and a reload transfers nothing that has not changed', async (t) => {
    const server = servers.logged;
    // The answers the server logged after the first `from` characters of
    // its output: {path: [status, bytes][]}.
    const answers = (from) => {
      const byPath = {};
      for (const line of server.output().slice(from).split('\n')) {
        const [method, path, status, bytes] = line.split(' ');
        if (method !== 'GET') continue;
        (byPath[path] ||= []).push([Number(status), Number(bytes)]);
      }
      return byPath;
    };
    const bytes = (byPath) => Object.values(byPath).flat().reduce((sum, [, size]) => sum + size, 0);
    const start = server.output().length;
    const page = await openPage(server);
    // An analysis on two threads starts the engine's helper thread.
    await setMode(page, 'analyse');
    await page.waitForFunction(() => Number(document.getElementById('lines').dataset.depth) >= 4, {timeout: 20000});
    const first = answers(start);
    // The page's own files come once. The service worker's copies for
    // offline use (the files the page itself does not load: its list, the
    // page under its file name, the one-thread build) are left out: in about
    // one full run in seven Chromium installed the worker twice and copied
    // them twice.
    const workerOnly = new Set(['/offline-files.js', '/index.html', '/quorvel-single.js', '/quorvel-single.wasm']);
    const repeated = Object.entries(first)
      .filter(([path, list]) => list.length > 1 && !workerOnly.has(path))
      .map(([path]) => path);
    assert.deepEqual(repeated, []);
    assert.ok(first['/quorvel-threads.js'] && first['/quorvel-threads.wasm'], Object.keys(first).join(' '));
    const reloadStart = server.output().length;
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.engine === 'ready', {timeout: 30000});
    const again = answers(reloadStart);
    const sent = Object.entries(again).filter(([, list]) => list.some(([status]) => status !== 304)).map(([path]) => path);
    assert.deepEqual(sent, []);
    t.diagnostic(`first load ${bytes(first)} bytes in ${Object.keys(first).length} files; reload ${bytes(again)} bytes`);
  });
});

test('after one visit the page opens and plays with its server gone', async () => {
  const server = await serve();
  try {
    const page = await openPage(server);
    await page.waitForFunction(() => document.body.dataset.offline === 'ready', {timeout: 20000});
    const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
    assert.equal(manifest.display, 'standalone');
    const ended = new Promise((resolve) => server.process.once('exit', resolve));
    server.process.kill();
    await ended;
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.engine === 'ready', {timeout: 30000});
    assert.match(await text(page, 'engine-state'), /threads/);
    await page.select('#move-time', '200');
    await playByClicks(page, {from: 'e2', to: 'e4'});
    await waitForPlies(page, 2);
  } finally {
    server.process.kill();
  }
});
