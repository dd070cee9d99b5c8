// The page: a board to play against Quorvel or to analyse with it. The
// engine runs in a Web Worker (engine.js) and decides every move of its
// side; chess.js keeps the game, checks the user's moves and writes the
// notation; cm-chessboard draws the board and takes the moves.
import {Chess, DEFAULT_POSITION, validateFen} from './vendor/chess.js/chess.js';
import {Chessboard, COLOR, INPUT_EVENT_TYPE} from './vendor/cm-chessboard/src/Chessboard.js';
import {Markers, MARKER_TYPE} from './vendor/cm-chessboard/src/extensions/markers/Markers.js';
import {PromotionDialog, PROMOTION_DIALOG_RESULT_TYPE} from
  './vendor/cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js';
import {Engine} from './engine.js';

const STORAGE_KEY = 'quorvel.page';
const $ = (id) => document.getElementById(id);

// ------------------------------------------------------------ the game

// The game: its start position and its moves in UCI notation. chess.js
// holds the same game for the rules and the notation.
let startFen = DEFAULT_POSITION;
let moves = [];
let game = new Chess();

// The page's settings. strength is the engine's playing level in play (an
// Elo, sent as UCI_LimitStrength and UCI_Elo), 0 for full strength;
// moveTime its time a move in milliseconds.
const settings = {mode: 'play', human: 'w', strength: 0, moveTime: 500, multiPv: 2, flipped: false, ownBook: true};

function moveObject(uci) {
  return {from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci.length > 4 ? uci[4] : undefined};
}

// A game of chess.js from a start position and UCI moves; throws when the
// position or a move is not legal.
function replay(fen, list) {
  const chess = new Chess(fen);
  for (const uci of list) chess.move(moveObject(uci));
  return chess;
}

function save() {
  try {
    localStorage.setItem(STORAGE_KEY, JSON.stringify({startFen, moves, settings}));
  } catch (error) {
    // Storage full or switched off: the page goes on without it.
  }
}

function restore() {
  let saved;
  try {
    saved = JSON.parse(localStorage.getItem(STORAGE_KEY) || 'null');
  } catch (error) {
    saved = null;
  }
  if (!saved) return;
  // Only the settings the page knows, each of the type it has: what an
  // older page or a damaged store left there is dropped.
  const stored = saved.settings || {};
  for (const key of Object.keys(settings)) {
    if (typeof stored[key] === typeof settings[key]) settings[key] = stored[key];
  }
  settings.human = settings.human === 'b' ? 'b' : 'w';
  settings.mode = settings.mode === 'analyse' ? 'analyse' : 'play';
  for (const [id, key] of [['strength', 'strength'], ['move-time', 'moveTime'], ['multipv', 'multiPv']]) {
    const offered = [...$(id).options].map((option) => Number(option.value));
    if (!offered.includes(settings[key])) settings[key] = Number($(id).value);
  }
  try {
    game = replay(saved.startFen, saved.moves);
    startFen = saved.startFen;
    moves = saved.moves.slice();
  } catch (error) {
    engineMessage('The saved game could not be read; a new game begins.');
  }
}

function resultText() {
  if (!game.isGameOver()) return '';
  if (game.isCheckmate()) return game.turn() === 'w' ? 'Black wins by checkmate (0-1)' : 'White wins by checkmate (1-0)';
  if (game.isStalemate()) return 'Draw by stalemate (½-½)';
  if (game.isThreefoldRepetition()) return 'Draw by threefold repetition (½-½)';
  if (game.isInsufficientMaterial()) return 'Draw: neither side can mate (½-½)';
  return 'Draw by the fifty-move rule (½-½)';
}

function resultTag() {
  if (!game.isGameOver()) return '*';
  if (game.isCheckmate()) return game.turn() === 'w' ? '0-1' : '1-0';
  return '1/2-1/2';
}

function pgnText() {
  const chess = replay(startFen, moves);
  chess.setHeader('Event', 'Quorvel in the browser');
  chess.setHeader('Date', new Date().toISOString().slice(0, 10).replace(/-/g, '.'));
  if (settings.mode === 'play') {
    chess.setHeader('White', settings.human === 'w' ? 'You' : 'Quorvel 2.26');
    chess.setHeader('Black', settings.human === 'b' ? 'You' : 'Quorvel 2.26');
  }
  chess.setHeader('Result', resultTag());
  return chess.pgn();
}

// ------------------------------------------------------------ the engine

const engine = {
  worker: null,
  ready: false,
  threads: false,
  // The "go"s sent and not yet answered by a bestmove, oldest first; the
  // first is the one the engine is running. A cancelled one's answer is
  // dropped.
  searches: [],
};

function send(line) {
  engine.worker.send(line);
}

function engineMessage(text) {
  const item = document.createElement('li');
  item.textContent = text;
  const list = $('engine-messages');
  list.appendChild(item);
  while (list.children.length > 30) list.removeChild(list.firstChild);
  list.scrollTop = list.scrollHeight;
}

function positionCommand() {
  return 'position fen ' + startFen + (moves.length ? ' moves ' + moves.join(' ') : '');
}

function startSearch(kind) {
  if (!engine.ready) return;
  const search = {kind, fen: game.fen(), ply: moves.length, cancelled: false, stopped: false, lines: [], started: performance.now()};
  send(positionCommand());
  if (kind === 'play') {
    send('setoption name OwnBook value ' + (settings.ownBook ? 'true' : 'false'));
    send('setoption name MultiPV value 1');
    // A level never thinks longer than the full strength would: the time a
    // move stays the limit, and the level's node budget ends it sooner.
    send('setoption name UCI_LimitStrength value ' + (settings.strength ? 'true' : 'false'));
    if (settings.strength) send('setoption name UCI_Elo value ' + settings.strength);
    send('go movetime ' + settings.moveTime);
  } else {
    // An analysis is at full strength.
    send('setoption name UCI_LimitStrength value false');
    send('setoption name MultiPV value ' + settings.multiPv);
    send('go infinite');
  }
  engine.searches.push(search);
  showAnalysisState(kind === 'analyse' ? 'running' : 'idle');
  updateInput();
}

// Drops the answers of every search under way and stops the one running.
function cancelSearches() {
  const running = engine.searches.filter((search) => !search.cancelled && !search.stopped);
  engine.searches.forEach((search) => (search.cancelled = true));
  if (running.length) send('stop');
  $('thinking').textContent = '';
}

function currentSearch() {
  const search = engine.searches[0];
  return search && !search.cancelled ? search : null;
}

function onEngineLine(line) {
  const words = line.split(/\s+/);
  if (words[0] === 'info') {
    if (words[1] === 'string') engineMessage(line.slice(12));
    else onInfo(words);
  } else if (words[0] === 'bestmove') {
    onBestMove(words[1]);
  } else if (words[0] === 'uciok') {
    // With threads the search runs on every core the browser reports.
    if (engine.threads) send('setoption name Threads value ' + Math.min(navigator.hardwareConcurrency || 1, 8));
    send('isready');
  } else if (words[0] === 'readyok' && !engine.ready) {
    engine.ready = true;
    $('engine-state').textContent = engine.threads
      ? 'Engine ready (threads: ' + navigator.hardwareConcurrency + ' cores)'
      : 'Engine ready (one thread: the page is not cross-origin isolated)';
    document.body.dataset.engine = 'ready';
    positionChanged();
  }
}

function onInfo(words) {
  const search = currentSearch();
  if (!search) return;
  const info = {};
  for (let i = 1; i < words.length; i++) {
    const word = words[i];
    if (word === 'pv') {
      info.pv = words.slice(i + 1);
      break;
    }
    if (word === 'score') {
      info.scoreKind = words[i + 1];
      info.score = Number(words[i + 2]);
      i += 2;
    } else if (['depth', 'multipv', 'nodes', 'nps', 'seldepth', 'time'].includes(word)) {
      info[word] = Number(words[i + 1]);
      i += 1;
    }
  }
  if (info.pv === undefined || info.scoreKind === undefined) return;
  const rank = info.multipv || 1;
  search.lines[rank - 1] = info;
  if (search.kind === 'analyse') showLines(search);
  else if (rank === 1) $('thinking').textContent = 'Quorvel thinks: depth ' + info.depth + ', ' + scoreText(info, search.fen);
}

// The score for White: centipawns as pawns, a mate as #N (White mates) or
// #-N (Black mates).
function scoreText(info, fen) {
  const sign = fen.split(' ')[1] === 'w' ? 1 : -1;
  if (info.scoreKind === 'mate') return '#' + sign * info.score;
  const pawns = (sign * info.score) / 100;
  return (pawns > 0 ? '+' : '') + pawns.toFixed(2);
}

// A line of UCI moves from a position, in SAN with move numbers; it ends at
// a move that is not legal there.
function sanLine(fen, pv) {
  const chess = new Chess(fen);
  const parts = [];
  for (const uci of pv) {
    let move;
    try {
      move = chess.move(moveObject(uci));
    } catch (error) {
      break;
    }
    const number = move.before.split(' ')[5];
    if (move.color === 'w') parts.push(number + '. ' + move.san);
    else parts.push(parts.length === 0 ? number + '… ' + move.san : move.san);
  }
  return parts.join(' ');
}

function showLines(search) {
  const list = $('lines');
  list.textContent = '';
  let depth = 0;
  for (const info of search.lines) {
    if (!info) continue;
    depth = Math.max(depth, info.depth);
    const item = document.createElement('li');
    item.dataset.depth = info.depth;
    item.dataset.score = info.scoreKind + ' ' + info.score;
    const score = document.createElement('span');
    score.className = 'score';
    score.textContent = scoreText(info, search.fen);
    item.append(score, 'depth ' + info.depth + ': ', sanLine(search.fen, info.pv));
    list.appendChild(item);
  }
  list.dataset.depth = depth;
}

function showAnalysisState(state) {
  const names = {idle: '', running: 'thinking…', stopped: 'stopped'};
  $('analysis-state').dataset.state = state;
  $('analysis-state').textContent = names[state];
}

function onBestMove(uci) {
  const search = engine.searches.shift();
  if (!search || search.cancelled) return;
  if (search.kind === 'analyse') {
    showAnalysisState('stopped');
    return;
  }
  $('thinking').textContent = '';
  if (search.ply !== moves.length || !uci || uci === '0000') return;
  try {
    game.move(moveObject(uci));
  } catch (error) {
    engineMessage('The engine sent a move that is not legal here: ' + uci);
    return;
  }
  moves.push(uci);
  showPosition(true);
  positionChanged();
}

// ------------------------------------------------------------ the board

const board = new Chessboard($('board'), {
  position: game.fen(),
  assetsUrl: 'vendor/cm-chessboard/assets/',
  style: {pieces: {file: 'pieces/staunty.svg'}, animationDuration: 150},
  extensions: [{class: Markers}, {class: PromotionDialog}],
});

function enginesTurn() {
  return settings.mode === 'play' && game.turn() !== settings.human;
}

// The board's last change of position, done once its pieces have moved.
let boardSettled = Promise.resolve();

function showPosition(animated) {
  boardSettled = board.setPosition(game.fen(), animated);
}

// The user moves only when it is the user's turn and the game goes on, and
// once the pieces on the board have come to rest.
function updateInput() {
  board.disableMoveInput();
  document.body.dataset.input = 'off';
  if (game.isGameOver() || (settings.mode === 'play' && enginesTurn())) return;
  const fen = game.fen();
  boardSettled.then(() => {
    if (game.fen() !== fen || board.isMoveInputEnabled()) return;
    board.enableMoveInput(onMoveInput, game.turn() === 'w' ? COLOR.white : COLOR.black);
    document.body.dataset.input = 'on';
  });
}

function userMoved(uci) {
  moves.push(uci);
  showPosition(true);
  positionChanged();
}

function onMoveInput(event) {
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted: {
      const targets = game.moves({square: event.squareFrom, verbose: true});
      board.removeMarkers(MARKER_TYPE.dot);
      targets.forEach((move) => board.addMarker(MARKER_TYPE.dot, move.to));
      return targets.length > 0;
    }
    case INPUT_EVENT_TYPE.validateMoveInput: {
      board.removeMarkers(MARKER_TYPE.dot);
      const candidates = game.moves({square: event.squareFrom, verbose: true}).filter((m) => m.to === event.squareTo);
      if (candidates.length === 0) return false;
      if (candidates[0].promotion) {
        board.showPromotionDialog(event.squareTo, game.turn() === 'w' ? COLOR.white : COLOR.black, (result) => {
          if (result && result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected) {
            const piece = result.piece.charAt(1);
            game.move({from: event.squareFrom, to: event.squareTo, promotion: piece});
            userMoved(event.squareFrom + event.squareTo + piece);
          } else {
            showPosition(true);
            updateInput();
          }
        });
        return true;
      }
      game.move({from: event.squareFrom, to: event.squareTo});
      // Castling and en passant move a second piece: the board follows the
      // game once the dragged or clicked piece has arrived.
      setTimeout(() => userMoved(event.squareFrom + event.squareTo));
      return true;
    }
    case INPUT_EVENT_TYPE.moveInputCanceled:
      board.removeMarkers(MARKER_TYPE.dot);
      return undefined;
    default:
      return undefined;
  }
}

// ------------------------------------------------------------ the page

function showMoves() {
  const list = $('moves');
  list.textContent = '';
  const history = replay(startFen, moves).history({verbose: true});
  let item = null;
  history.forEach((move, index) => {
    const number = move.before.split(' ')[5];
    if (move.color === 'w' || item === null) {
      item = document.createElement('li');
      item.value = Number(number);
      list.appendChild(item);
      if (move.color === 'b') item.append('… ');
    }
    const span = document.createElement('span');
    span.className = 'move';
    span.dataset.uci = moves[index];
    span.textContent = move.san + ' ';
    item.appendChild(span);
  });
}

function showStatus() {
  const result = resultText();
  let text = result;
  if (!result) {
    const side = game.turn() === 'w' ? 'White' : 'Black';
    if (settings.mode === 'play') text = enginesTurn() ? 'Quorvel is thinking…' : 'Your move (' + side + ')';
    else text = side + ' to move' + (game.isCheck() ? ', in check' : '');
  }
  $('status').textContent = text;
  document.body.dataset.result = result ? resultTag() : '';
  document.body.dataset.fen = game.fen();
  document.body.dataset.plies = String(moves.length);
}

// After every change of the game or the settings: the board, the lists,
// the stored game, and the engine's next task.
function positionChanged() {
  cancelSearches();
  board.removeMarkers();
  showMoves();
  showStatus();
  save();
  $('lines').textContent = '';
  $('lines').dataset.depth = '0';
  showAnalysisState('idle');
  if (engine.ready && !game.isGameOver()) {
    if (settings.mode === 'play' && enginesTurn()) startSearch('play');
    else if (settings.mode === 'analyse') startSearch('analyse');
  }
  updateInput();
}

function setGame(fen, list) {
  game = replay(fen, list);
  startFen = fen;
  moves = list;
  showPosition(false);
  positionChanged();
}

function applySettingsToControls() {
  $('mode-play').checked = settings.mode === 'play';
  $('mode-analyse').checked = settings.mode === 'analyse';
  $('colour').value = settings.human;
  $('strength').value = String(settings.strength);
  $('move-time').value = String(settings.moveTime);
  $('multipv').value = String(settings.multiPv);
  $('own-book').checked = settings.ownBook;
  board.setOrientation(settings.flipped ? COLOR.black : COLOR.white);
  document.body.dataset.mode = settings.mode;
}

function settingChanged() {
  applySettingsToControls();
  positionChanged();
}

function setMessage(id, text, ok) {
  $(id).textContent = text;
  $(id).classList.toggle('ok', Boolean(ok));
}

// The side not to move may not be in check, and no pawn may stand on the
// first or last rank: chess.js may let such a position pass, the engine
// refuses it.
function fenProblem(fen) {
  const check = validateFen(fen);
  if (!check.ok) return check.error;
  const fields = fen.trim().split(/\s+/);
  const rows = fields[0].split('/');
  if (/[pP]/.test(rows[0]) || /[pP]/.test(rows[7])) return 'a pawn stands on the first or last rank';
  fields[1] = fields[1] === 'w' ? 'b' : 'w';
  fields[3] = '-';
  try {
    if (new Chess(fields.join(' '), {skipValidation: true}).isCheck()) return 'the side not to move is in check';
  } catch (error) {
    return String(error.message || error);
  }
  return null;
}

// A castling right needs its king and rook on their squares. The engine
// drops one that has them not; so does the page, which would otherwise
// offer a castling that the engine refuses.
function withPossibleCastling(fen) {
  const fields = fen.split(' ');
  if (fields.length < 3 || fields[2] === '-') return fen;
  const rows = fields[0].split('/');
  const pieceAt = (file, rank) => {
    let f = 0;
    for (const c of rows[8 - rank] || '') {
      if (c >= '1' && c <= '8') {
        f += Number(c);
        if (f > file) return null;
      } else {
        if (f === file) return c;
        f++;
      }
    }
    return null;
  };
  const needs = {K: ['K', 7, 1], Q: ['K', 0, 1], k: ['k', 7, 8], q: ['k', 0, 8]};
  const kept = [...fields[2]].filter((right) => {
    const need = needs[right];
    if (!need) return true;
    const [king, rookFile, rank] = need;
    const rook = king === 'K' ? 'R' : 'r';
    return pieceAt(4, rank) === king && pieceAt(rookFile, rank) === rook;
  });
  fields[2] = kept.length ? kept.join('') : '-';
  return fields.join(' ');
}

function loadFen() {
  const fen = withPossibleCastling($('fen').value.trim().replace(/\s+/g, ' '));
  const problem = fen ? fenProblem(fen) : 'the box is empty';
  if (problem) {
    setMessage('fen-message', 'Not loaded: ' + problem + '.');
    return;
  }
  setMessage('fen-message', 'Position loaded.', true);
  setGame(new Chess(fen).fen(), []);
}

function loadPgn() {
  const text = $('pgn').value;
  const chess = new Chess();
  try {
    if (!text.trim()) throw new Error('the box is empty');
    chess.loadPgn(text);
  } catch (error) {
    setMessage('pgn-message', 'Not loaded: ' + (error.message || error));
    return;
  }
  const headers = chess.getHeaders();
  const fen = withPossibleCastling(headers.FEN || DEFAULT_POSITION);
  const problem = fenProblem(fen);
  if (problem) {
    setMessage('pgn-message', 'Not loaded: ' + problem + '.');
    return;
  }
  const list = chess.history({verbose: true}).map((move) => move.lan);
  setMessage('pgn-message', 'Game loaded (' + list.length + ' half-moves).', true);
  setGame(new Chess(fen).fen(), list);
}

async function copyText(boxId, messageId, text) {
  $(boxId).value = text;
  try {
    await navigator.clipboard.writeText(text);
    setMessage(messageId, 'Copied.', true);
  } catch (error) {
    $(boxId).select();
    setMessage(messageId, 'Selected in the box: copy it from there.', true);
  }
}

function takeBack() {
  if (moves.length === 0) return;
  let count = 1;
  // In play, back to the user's own turn.
  if (settings.mode === 'play') {
    const after = replay(startFen, moves.slice(0, -1));
    if (after.turn() !== settings.human && moves.length >= 2) count = 2;
  }
  cancelSearches();
  setGame(startFen, moves.slice(0, moves.length - count));
}

async function loadBook(file) {
  if (!file) return;
  const name = file.name.replace(/[^A-Za-z0-9._-]/g, '_').slice(-60);
  if (!/\.bin$/i.test(name)) {
    setMessage('book-message', 'Not loaded: a Polyglot book is a .bin file.');
    return;
  }
  try {
    const path = await engine.worker.storeBook(name, await file.arrayBuffer());
    cancelSearches();
    send('setoption name BookFile value ' + path);
    setMessage('book-message', 'Book ' + file.name + ' given to the engine (see its reply below).', true);
    positionChanged();
  } catch (error) {
    setMessage('book-message', 'Not loaded: ' + (error.message || error));
  }
}

function wire() {
  $('new-game').onclick = () => {
    cancelSearches();
    setGame(DEFAULT_POSITION, []);
  };
  $('take-back').onclick = takeBack;
  $('flip').onclick = () => {
    settings.flipped = !settings.flipped;
    board.setOrientation(settings.flipped ? COLOR.black : COLOR.white);
    save();
  };
  for (const id of ['mode-play', 'mode-analyse']) {
    $(id).onchange = () => {
      settings.mode = $('mode-play').checked ? 'play' : 'analyse';
      settingChanged();
    };
  }
  $('colour').onchange = () => {
    settings.human = $('colour').value;
    settings.flipped = settings.human === 'b';
    settingChanged();
  };
  $('strength').onchange = () => {
    settings.strength = Number($('strength').value);
    save();
  };
  $('move-time').onchange = () => {
    settings.moveTime = Number($('move-time').value);
    save();
  };
  $('multipv').onchange = () => {
    settings.multiPv = Number($('multipv').value);
    if (settings.mode === 'analyse') positionChanged();
    else save();
  };
  $('own-book').onchange = () => {
    settings.ownBook = $('own-book').checked;
    save();
  };
  $('analyse-start').onclick = () => {
    if (settings.mode !== 'analyse') {
      settings.mode = 'analyse';
      applySettingsToControls();
    }
    positionChanged();
  };
  $('analyse-stop').onclick = () => {
    const search = currentSearch();
    if (!search || search.kind !== 'analyse' || search.stopped) return;
    search.stopped = true;
    send('stop');
  };
  $('fen-load').onclick = loadFen;
  $('fen-copy').onclick = () => copyText('fen', 'fen-message', game.fen());
  $('pgn-load').onclick = loadPgn;
  $('pgn-copy').onclick = () => copyText('pgn', 'pgn-message', pgnText());
  $('book-file').onchange = () => loadBook($('book-file').files[0]);
}

function start() {
  restore();
  applySettingsToControls();
  showPosition(false);
  wire();
  positionChanged();
  engine.worker = new Engine({
    onLine: onEngineLine,
    onStarted: ({threads}) => {
      engine.threads = threads;
      send('uci');
    },
    onFailed: (text) => {
      $('engine-state').textContent = 'The engine could not start: ' + text;
      document.body.dataset.engine = 'failed';
    },
  });
}

if (!window.quorvelUnsupported) start();
