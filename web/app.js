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

// The position on the board: the one after viewPly of the game's moves, or
// the game's last (viewPly null). shown is that position in chess.js.
let viewPly = null;
let shown = game;

// The engine's latest score of the position after each number of the
// game's half-moves, for White: {text, pawns}; a mate counts as 10 pawns.
let evals = [];

function shownPly() {
  return viewPly === null ? moves.length : viewPly;
}

// After a change of the game or of viewPly: shown follows.
function updateShown() {
  if (viewPly !== null && viewPly >= moves.length) viewPly = null;
  shown = viewPly === null ? game : replay(startFen, moves.slice(0, viewPly));
}

// The page's settings. strength is the engine's playing level in play (an
// Elo, sent as UCI_LimitStrength and UCI_Elo), 0 for full strength;
// moveTime its time a move in milliseconds.
// hash is the engine's table size in MB; theme 'system', 'light' or 'dark'.
const settings = {
  mode: 'play', human: 'w', strength: 0, moveTime: 500, multiPv: 2, flipped: false, ownBook: true,
  hash: 64, theme: 'system',
};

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
  for (const [id, key] of [['strength', 'strength'], ['move-time', 'moveTime'], ['multipv', 'multiPv'],
    ['hash', 'hash'], ['theme', 'theme']]) {
    const offered = [...$(id).options].map((option) => (typeof settings[key] === 'number' ? Number(option.value) : option.value));
    if (!offered.includes(settings[key])) settings[key] = offered[$(id).selectedIndex];
  }
  try {
    game = replay(saved.startFen, saved.moves);
    startFen = saved.startFen;
    moves = saved.moves.slice();
    updateShown();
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
  oneThreadReason: '',
  // The "go"s sent and not yet answered by a bestmove, oldest first; the
  // first is the one the engine is running. A cancelled one's answer is
  // dropped.
  searches: [],
  // The engine's last info string and when it came: the reason it gives
  // for a position or a move it refuses.
  lastNote: {text: '', time: 0},
  // Why the engine could not move in the game's position, or null. The
  // user then has the turn, whichever side is to move.
  refusal: null,
  // Why the engine could not start or stopped, or null.
  failed: null,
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

// The position after the first ply moves of the game.
function positionCommand(ply) {
  return 'position fen ' + startFen + (ply ? ' moves ' + moves.slice(0, ply).join(' ') : '');
}

// A game move is searched in the game's position; an analysis in the one
// shown on the board.
function startSearch(kind) {
  if (!engine.ready) return;
  const ply = kind === 'play' ? moves.length : shownPly();
  const fen = kind === 'play' ? game.fen() : shown.fen();
  const search = {kind, fen, ply, cancelled: false, stopped: false, lines: [], started: performance.now()};
  send(positionCommand(ply));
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
    if (words[1] === 'string') {
      engineMessage(line.slice(12));
      engine.lastNote = {text: line.slice(12), time: performance.now()};
    } else {
      onInfo(words);
    }
  } else if (words[0] === 'bestmove') {
    onBestMove(words[1]);
  } else if (words[0] === 'uciok') {
    // With threads the search runs on every core the browser reports.
    if (engine.threads) send('setoption name Threads value ' + Math.min(navigator.hardwareConcurrency || 1, 8));
    send('setoption name Hash value ' + settings.hash);
    send('isready');
  } else if (words[0] === 'readyok' && !engine.ready) {
    engine.ready = true;
    $('engine-state').textContent = engine.threads
      ? 'Engine ready (threads: ' + navigator.hardwareConcurrency + ' cores)'
      : 'Engine ready (one thread: ' + engine.oneThreadReason + ')';
    document.body.dataset.engine = 'ready';
    positionChanged();
    keepForOffline();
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
  if (rank === 1) {
    const sign = search.fen.split(' ')[1] === 'w' ? 1 : -1;
    const pawns = info.scoreKind === 'mate' ? sign * Math.sign(info.score || -1) * 10 : (sign * info.score) / 100;
    evals[search.ply] = {text: scoreText(info, search.fen), pawns};
    showEvaluation();
  }
}

// The evaluation bar shows the score of the position shown; the graph the
// scores over the game, with a mark at the position shown.
function showEvaluation() {
  const ply = shownPly();
  let known = evals[ply];
  // A mate on the board needs no engine: the bar is the winner's.
  if (!known && shown.isCheckmate()) known = shown.turn() === 'w' ? {text: '0-1', pawns: -10} : {text: '1-0', pawns: 10};
  const share = known ? 50 + 50 * Math.tanh(known.pawns / 4) : 50;
  $('eval-white').style.height = share.toFixed(1) + '%';
  $('eval-text').textContent = known ? known.text : '';
  $('eval-bar').dataset.score = known ? known.text : '';
  $('eval-bar').setAttribute('aria-label', known ? 'Evaluation ' + known.text : 'No evaluation yet');
  const last = Math.max(moves.length, 1);
  const points = [];
  evals.forEach((score, index) => {
    if (score && index <= moves.length) {
      points.push((index / last * 100).toFixed(2) + ',' + (20 - 19 * Math.tanh(score.pawns / 4)).toFixed(2));
    }
  });
  $('graph-line').setAttribute('points', points.join(' '));
  $('graph').dataset.points = String(points.length);
  const x = (ply / last * 100).toFixed(2);
  $('graph-shown').setAttribute('x1', x);
  $('graph-shown').setAttribute('x2', x);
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
    item.title = item.textContent;
    list.appendChild(item);
  }
  list.dataset.depth = depth;
}

function showAnalysisState(state, text) {
  const names = {idle: '', running: 'thinking…', stopped: 'stopped'};
  $('analysis-state').dataset.state = state;
  $('analysis-state').textContent = text || names[state];
}

// A move as a screen reader should say it: the SAN with its check or mate.
function spokenMove(move) {
  return move.san.replace(/#$/, ', checkmate').replace(/\+$/, ', check');
}

// Says the text in the page's live region, which screen readers read out.
function announce(text) {
  $('announce').textContent = text;
}

// The engine's reason for the search's failure: its last info string, if
// that came during the search.
function refusalReason(search, fallback) {
  return engine.lastNote.time >= search.started ? engine.lastNote.text : fallback;
}

function onBestMove(uci) {
  const search = engine.searches.shift();
  if (!search || search.cancelled) return;
  const refused = !uci || uci === '0000';
  if (search.kind === 'analyse') {
    if (refused && !search.stopped) {
      showAnalysisState('refused', 'the engine refused this position: ' + refusalReason(search, 'no reason given'));
    } else {
      showAnalysisState('stopped');
    }
    return;
  }
  $('thinking').textContent = '';
  if (search.ply !== moves.length) return;
  let move = null;
  if (!refused) {
    try {
      move = game.move(moveObject(uci));
    } catch (error) {
      move = null;
    }
  }
  if (!move) {
    // The game cannot go on with the engine's move: the user gets the turn
    // back and is told why, rather than waiting for a move that never comes.
    engine.refusal = refused ? refusalReason(search, 'it found no move') : 'it sent ' + uci + ', which is not legal here';
    engineMessage('Quorvel could not move: ' + engine.refusal);
    showStatus();
    updateInput();
    return;
  }
  const following = viewPly === null;
  moves.push(uci);
  if (!following) updateShown();
  announce('Quorvel played ' + spokenMove(move) + '.' + (game.isGameOver() ? ' ' + resultText() + '.' : ''));
  if (following) showPosition(true);
  positionChanged();
}

// ------------------------------------------------------------ the board

const board = new Chessboard($('board'), {
  position: game.fen(),
  assetsUrl: 'vendor/cm-chessboard/assets/',
  style: {pieces: {file: 'pieces/staunty.svg'}, animationDuration: 150},
  extensions: [{class: Markers}, {class: PromotionDialog}],
});

// The marks on the board: the two squares of the move that led to the
// position shown, and the king in check there.
const LAST_MOVE_MARKER = {class: 'marker-last-move', slice: 'markerSquare'};
const CHECK_MARKER = {class: 'marker-check', slice: 'markerCircleFilled'};

function enginesTurn() {
  return settings.mode === 'play' && game.turn() !== settings.human && !engine.refusal && !engine.failed;
}

// The board's last change of position, done once its pieces have moved.
let boardSettled = Promise.resolve();

function showPosition(animated) {
  boardSettled = board.setPosition(shown.fen(), animated);
  board.removeMarkers(LAST_MOVE_MARKER);
  board.removeMarkers(CHECK_MARKER);
  const ply = shownPly();
  if (ply > 0) {
    board.addMarker(LAST_MOVE_MARKER, moves[ply - 1].slice(0, 2));
    board.addMarker(LAST_MOVE_MARKER, moves[ply - 1].slice(2, 4));
  }
  if (shown.isCheck()) {
    const [king] = shown.findPiece({type: 'k', color: shown.turn()});
    if (king) board.addMarker(CHECK_MARKER, king);
  }
  showEvaluation();
}

// The board turns one way at a time: each turn waits for the one before,
// and goes to the side the settings name when its turn comes.
let boardTurned = Promise.resolve();

function showOrientation() {
  boardTurned = boardTurned.then(() => {
    const wanted = settings.flipped ? COLOR.black : COLOR.white;
    $('eval-bar').classList.toggle('flipped', settings.flipped);
    if (board.getOrientation() !== wanted) return board.setOrientation(wanted);
    return undefined;
  });
}

// The user moves when the game goes on in the position shown and either it
// is the user's turn in the game's last position, or the page analyses, or
// the engine could not move; and once the pieces have come to rest.
function userMayMove() {
  if (shown.isGameOver()) return false;
  if (settings.mode === 'analyse') return true;
  return viewPly === null && !enginesTurn();
}

function updateInput() {
  board.disableMoveInput();
  document.body.dataset.input = 'off';
  if (!userMayMove()) return;
  const fen = shown.fen();
  boardSettled.then(() => {
    if (shown.fen() !== fen || board.isMoveInputEnabled() || !userMayMove()) return;
    board.enableMoveInput(onMoveInput, shown.turn() === 'w' ? COLOR.white : COLOR.black);
    document.body.dataset.input = 'on';
  });
}

// The user's move in the position shown; from an earlier position of the
// game it replaces the moves that followed.
function userMoved(uci) {
  evals = evals.slice(0, shownPly() + 1);
  moves = moves.slice(0, shownPly());
  moves.push(uci);
  game = replay(startFen, moves);
  viewPly = null;
  updateShown();
  showPosition(true);
  positionChanged();
}

function onMoveInput(event) {
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted: {
      const targets = shown.moves({square: event.squareFrom, verbose: true});
      board.removeMarkers(MARKER_TYPE.dot);
      targets.forEach((move) => board.addMarker(MARKER_TYPE.dot, move.to));
      return targets.length > 0;
    }
    case INPUT_EVENT_TYPE.validateMoveInput: {
      board.removeMarkers(MARKER_TYPE.dot);
      const candidates = shown.moves({square: event.squareFrom, verbose: true}).filter((m) => m.to === event.squareTo);
      if (candidates.length === 0) return false;
      if (candidates[0].promotion) {
        board.showPromotionDialog(event.squareTo, shown.turn() === 'w' ? COLOR.white : COLOR.black, (result) => {
          if (result && result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected) {
            userMoved(event.squareFrom + event.squareTo + result.piece.charAt(1));
          } else {
            showPosition(true);
            updateInput();
          }
        });
        return true;
      }
      // Castling and en passant move a second piece: the board follows the
      // game once the dragged or clicked piece has arrived. Until then the
      // move is made and no other may start.
      document.body.dataset.input = 'off';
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
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'move';
    button.dataset.uci = moves[index];
    button.dataset.ply = String(index + 1);
    button.textContent = move.san;
    item.append(button, ' ');
  });
  markShownMove();
}

// The move that led to the position shown stands out in the list.
function markShownMove() {
  const ply = String(shownPly());
  for (const button of $('moves').querySelectorAll('.move')) {
    if (button.dataset.ply === ply) {
      button.setAttribute('aria-current', 'true');
      button.scrollIntoView({block: 'nearest'});
    } else {
      button.removeAttribute('aria-current');
    }
  }
}

function showStatus() {
  const result = resultText();
  let text = result;
  if (!result) {
    const side = game.turn() === 'w' ? 'White' : 'Black';
    if (engine.failed) {
      text = 'No engine (' + engine.failed + '): you play both sides.';
    } else if (engine.refusal) {
      text = 'Quorvel could not move (' + engine.refusal + '). Your turn: play on for either side, take back ' +
          'or load another position.';
    } else if (settings.mode === 'play') {
      text = enginesTurn() ? 'Quorvel is thinking…' : 'Your move (' + side + ')';
    } else {
      const turn = shown.turn() === 'w' ? 'White' : 'Black';
      text = turn + ' to move' + (shown.isCheck() ? ', in check' : '');
    }
  }
  if (viewPly !== null && settings.mode === 'play') {
    text = 'Showing the position after ' + viewPly + ' of ' + moves.length + ' half-moves (End: back to the game). ' + text;
  }
  $('status').textContent = text;
  document.body.dataset.result = result ? resultTag() : '';
  document.body.dataset.fen = game.fen();
  document.body.dataset.plies = String(moves.length);
  document.body.dataset.shownPly = String(shownPly());
  document.body.dataset.refusal = engine.refusal ? 'yes' : '';
}

// After every change of the game or the settings: the board, the lists,
// the stored game, and the engine's next task.
function positionChanged() {
  cancelSearches();
  engine.refusal = null;
  board.removeMarkers(MARKER_TYPE.dot);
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
  evals = [];
  game = replay(fen, list);
  startFen = fen;
  moves = list;
  viewPly = null;
  updateShown();
  showPosition(false);
  positionChanged();
}

// Shows the position after ply half-moves of the game (clamped to the
// game); an analysis follows it, a game in play goes on meanwhile.
function showPly(ply) {
  const wanted = Math.max(0, Math.min(moves.length, ply));
  if (wanted === shownPly()) return;
  viewPly = wanted;
  updateShown();
  showPosition(true);
  markShownMove();
  if (settings.mode === 'analyse') {
    positionChanged();
  } else {
    showStatus();
    updateInput();
  }
}

function applyTheme() {
  if (settings.theme === 'system') delete document.documentElement.dataset.theme;
  else document.documentElement.dataset.theme = settings.theme;
}

// The analysis lines keep the room of as many rows as lines are asked for.
function showLineCount() {
  $('lines').style.setProperty('--line-count', String(settings.multiPv));
}

function applySettingsToControls() {
  $('mode-play').checked = settings.mode === 'play';
  $('mode-analyse').checked = settings.mode === 'analyse';
  $('colour').value = settings.human;
  $('strength').value = String(settings.strength);
  $('move-time').value = String(settings.moveTime);
  $('multipv').value = String(settings.multiPv);
  showLineCount();
  $('own-book').checked = settings.ownBook;
  $('hash').value = String(settings.hash);
  $('theme').value = settings.theme;
  applyTheme();
  showOrientation();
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

// ← and → step through the game, Home and End go to its ends, wherever the
// focus is but in a box that takes text or a list.
function onKey(event) {
  if (event.altKey || event.ctrlKey || event.metaKey) return;
  if (event.target.closest && event.target.closest('input, textarea, select')) return;
  const steps = {ArrowLeft: () => shownPly() - 1, ArrowRight: () => shownPly() + 1, Home: () => 0, End: () => moves.length};
  if (!(event.key in steps)) return;
  event.preventDefault();
  showPly(steps[event.key]());
}

// A move typed in SAN (Nf3, exd5, O-O, e8=Q) or in coordinates (g1f3,
// e7e8q; a promotion without its piece takes a queen).
function enterMove(text) {
  const typed = text.trim();
  if (!typed) return;
  if (!userMayMove()) {
    setMessage('move-entry-message', 'Not your turn.');
    return;
  }
  let move = null;
  const coordinates = typed.match(/^([a-h][1-8])-?([a-h][1-8])([qrbn]?)$/i);
  const probe = new Chess(shown.fen());
  try {
    if (coordinates) {
      const from = coordinates[1].toLowerCase();
      const to = coordinates[2].toLowerCase();
      const promotion = coordinates[3].toLowerCase() || undefined;
      const legal = probe.moves({square: from, verbose: true}).filter((m) => m.to === to);
      if (legal.length) move = probe.move({from, to, promotion: legal[0].promotion ? promotion || 'q' : undefined});
    } else {
      move = probe.move(typed);
    }
  } catch (error) {
    move = null;
  }
  if (!move) {
    setMessage('move-entry-message', 'Not a legal move here: ' + typed);
    return;
  }
  setMessage('move-entry-message', '');
  $('move-entry').value = '';
  userMoved(move.lan);
}

function wire() {
  $('new-game').onclick = () => {
    cancelSearches();
    setGame(DEFAULT_POSITION, []);
  };
  $('take-back').onclick = takeBack;
  $('flip').onclick = () => {
    settings.flipped = !settings.flipped;
    showOrientation();
    save();
  };
  $('moves').onclick = (event) => {
    const button = event.target.closest('.move');
    if (button) showPly(Number(button.dataset.ply));
  };
  $('step-first').onclick = () => showPly(0);
  $('step-back').onclick = () => showPly(shownPly() - 1);
  $('step-forward').onclick = () => showPly(shownPly() + 1);
  $('step-last').onclick = () => showPly(moves.length);
  document.addEventListener('keydown', onKey);
  $('move-entry-form').onsubmit = (event) => {
    event.preventDefault();
    enterMove($('move-entry').value);
  };
  $('hash').onchange = () => {
    settings.hash = Number($('hash').value);
    save();
    // The table is resized between searches: the search under way stops
    // first, and the engine's move or the analysis starts again after.
    cancelSearches();
    if (engine.ready) send('setoption name Hash value ' + settings.hash);
    positionChanged();
  };
  $('theme').onchange = () => {
    settings.theme = $('theme').value;
    applyTheme();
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
    showLineCount();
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

// Once the engine runs, and so every file the visit needs has arrived, the
// service worker (sw.js) keeps copies of the page's files for offline use.
function keepForOffline() {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready).then(() => {
    document.body.dataset.offline = 'ready';
  }).catch((error) => engineMessage('The page cannot be kept for offline use: ' + (error.message || error)));
}

function start() {
  restore();
  applySettingsToControls();
  showPosition(false);
  wire();
  positionChanged();
  engine.worker = new Engine({
    onLine: onEngineLine,
    onStarted: ({threads, oneThreadReason}) => {
      engine.threads = threads;
      engine.oneThreadReason = oneThreadReason;
      send('uci');
    },
    onFailed: (text) => {
      $('engine-state').textContent = 'The engine could not start: ' + text;
      document.body.dataset.engine = 'failed';
      // Without an engine the user plays both sides rather than wait.
      engine.failed = text;
      showStatus();
      updateInput();
    },
  });
}

start();
