// The game's page side, run inside the compiled module: the 80x25 cells drawn on a canvas, the
// keys as a terminal gives them and the way out of the screen, the tone, and the best results
// kept in the browser. The C++ side reaches it through Module.typerPage only.
'use strict';

// Keys without a character: the scan code the PC gave after a 0.
const TYPER_SCAN = {
  ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79, PageUp: 73,
  PageDown: 81, Insert: 82, Delete: 83, Clear: 76, F11: 133, F12: 134,
};
const TYPER_BREAK = -1000;
const TYPER_BEST_KEY = 'typer-best ' + location.pathname.replace(/[^/]*$/, '');

// Alt with a key of the main block: 0 and the scan code the old keyboard gave (the digits row
// has codes of its own), whatever the layout types there, as the terminal back end gives them.
const TYPER_ALT_SCAN = (() => {
  const t = { Escape: 1, Backspace: 14, Enter: 28 };
  const rows = [
    [['Digit1', 'Digit2', 'Digit3', 'Digit4', 'Digit5', 'Digit6', 'Digit7', 'Digit8', 'Digit9', 'Digit0', 'Minus', 'Equal'], 120],
    [['KeyQ', 'KeyW', 'KeyE', 'KeyR', 'KeyT', 'KeyY', 'KeyU', 'KeyI', 'KeyO', 'KeyP', 'BracketLeft', 'BracketRight'], 16],
    [['KeyA', 'KeyS', 'KeyD', 'KeyF', 'KeyG', 'KeyH', 'KeyJ', 'KeyK', 'KeyL', 'Semicolon', 'Quote', 'Backquote'], 30],
    [['Backslash', 'KeyZ', 'KeyX', 'KeyC', 'KeyV', 'KeyB', 'KeyN', 'KeyM', 'Comma', 'Period', 'Slash'], 43],
  ];
  rows.forEach((row) => row[0].forEach((c, i) => { t[c] = row[1] + i; }));
  return t;
})();

const typerPage = {
  keys: [],
  wakers: [],
  waiting: false,
  started: false,  // it has waited for a key once
  running: true,
  glyphs: null,
  cells: new Uint8Array(4000),
  audio: null,
  oscillator: null,
  hz: 0,
  bellEnds: 0,
  toneLog: [],  // every tone asked for, 0 for silence (for tests)
  quietTimer: null,

  wake() {
    const w = this.wakers;
    this.wakers = [];
    w.forEach((f) => f());
  },
  waitKey() {
    if (this.keys.length) return Promise.resolve();
    if (!this.started) {
      this.started = true;
      setTimeout(() => window.dispatchEvent(new Event('program-ready')), 0);
    }
    this.waiting = true;
    return new Promise((resolve) => this.wakers.push(() => { this.waiting = false; resolve(); }));
  },
  push(...codes) {
    this.keys.push(...codes);
    this.wake();
  },

  // A key as a terminal delivers it to the game: characters in the layout's letters, Enter,
  // Tab, Backspace and Esc as their control codes, Ctrl+letter as a control code, cursor and
  // function keys as 0 and the scan code; Ctrl+C is the break key. Shift+Tab means nothing to
  // the game: it takes the focus out of the screen. Once the game has ended keys are the page's.
  onKey(e) {
    if (!this.running) return;
    if (e.key === 'Tab' && e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey) return;
    e.preventDefault();
    this.startAudio();
    const key = e.key;
    if (e.ctrlKey && (e.code === 'KeyC' || key === 'Cancel' || e.code === 'Pause')) return this.push(TYPER_BREAK);
    if (e.altKey && !e.ctrlKey && e.code in TYPER_ALT_SCAN) return this.push(-TYPER_ALT_SCAN[e.code]);
    if (key === 'Enter') return this.push(13);
    if (key === 'Escape') return this.push(27);
    if (key === 'Backspace') return this.push(8);
    if (key === 'Tab') return this.push(9);
    if (/^F([1-9]|10)$/.test(key)) {
      const n = Number(key.slice(1)) - 1;
      return this.push(-((e.ctrlKey ? 94 : e.shiftKey ? 84 : 59) + n));
    }
    if (key in TYPER_SCAN) return this.push(-TYPER_SCAN[key]);
    if ([...key].length !== 1) return;  // a modifier, or Alt with a key that has no Alt code
    if (e.ctrlKey && /^Key[A-Z]$/.test(e.code)) return this.push(e.code.charCodeAt(3) - 64);
    this.push(key.codePointAt(0));
  },

  // Browsers let a page make sound only after the user acted: the first key starts it.
  startAudio() {
    if (this.audio || typeof AudioContext === 'undefined') return;
    try {
      this.audio = new AudioContext();
      this.gain = this.audio.createGain();
      this.gain.gain.value = 0.08;
      this.gain.connect(this.audio.destination);
      this.sound();
    } catch (err) {
      this.audio = null;
    }
  },
  tone(hz) {
    this.hz = hz;
    this.toneLog.push(hz);
    this.sound();
  },
  // Makes the audio play the tone asked for last (nothing before the first key).
  sound() {
    const hz = this.hz;
    if (!this.audio) return;
    if (hz <= 0) {
      if (this.oscillator) { this.oscillator.stop(); this.oscillator.disconnect(); this.oscillator = null; }
      this.quiet();
      return;
    }
    if (this.audio.state === 'suspended') this.audio.resume();
    if (!this.oscillator) {
      this.oscillator = this.audio.createOscillator();
      this.oscillator.type = 'square';
      this.oscillator.connect(this.gain);
      this.oscillator.frequency.value = hz;
      this.oscillator.start();
    } else {
      this.oscillator.frequency.setValueAtTime(hz, this.audio.currentTime);
    }
  },
  // A running audio context costs processor time even in silence: it sleeps while nothing sounds.
  quiet() {
    clearTimeout(this.quietTimer);
    this.quietTimer = setTimeout(() => {
      if (!this.oscillator && this.audio && this.audio.currentTime >= this.bellEnds) this.audio.suspend();
      else this.quiet();
    }, 200);
  },
  bell() {
    if (!this.audio) return;
    if (this.audio.state === 'suspended') this.audio.resume();
    this.bellEnds = this.audio.currentTime + 0.12;
    this.quiet();
    const o = this.audio.createOscillator();
    o.type = 'square';
    o.frequency.value = 800;
    o.connect(this.gain);
    o.start();
    o.stop(this.audio.currentTime + 0.12);
  },

  show(pointer, column, row) {
    this.cursor = [column, row];
    this.cells.set(HEAPU8.subarray(pointer, pointer + 4000));
    if (!this.glyphs) {
      const g = _typer_web_glyphs();
      this.glyphs = Array.from(HEAPU32.subarray(g >> 2, (g >> 2) + 256), (c) => String.fromCodePoint(c));
    }
    typerCells.draw(this.cells, this.glyphs, column, row);
    if (this.onShow) this.onShow();
  },
  // The game has ended: keys are the browser's again, and "Запустить снова" has the focus.
  ended(code) {
    this.running = false;
    this.tone(0);
    const box = document.getElementById('ended');
    if (box) box.hidden = false;
    const restart = document.getElementById('restart');
    if (restart) restart.focus();
    if (typeof window.typerOnEnd === 'function') window.typerOnEnd(code);
  },

  // The best results this browser keeps for the page: five rows of a score and a name (CP866
  // bytes), rank 1 first. Null when none are kept or what is kept is not such a table.
  readBest() {
    let rows;
    try {
      rows = JSON.parse(localStorage.getItem(TYPER_BEST_KEY));
    } catch (err) {
      return null;
    }
    const good = Array.isArray(rows) && rows.length === 5 && rows.every((r) => r &&
      Number.isFinite(r.score) && r.score >= 0 && Array.isArray(r.name) && r.name.length <= 15 &&
      r.name.every((b) => Number.isInteger(b) && b >= 0 && b <= 255));
    return good ? rows : null;
  },
  loadBest(scores, names, slot) {
    const rows = this.readBest();
    if (!rows) return 0;
    rows.forEach((r, i) => {
      HEAPF64[(scores >> 3) + i] = r.score;
      HEAPU8[names + i * slot] = r.name.length;
      HEAPU8.set(r.name, names + i * slot + 1);
    });
    return 1;
  },
  // A new entry goes into the table as kept now (another tab may have added to it meanwhile),
  // as the game enters it: at rank 5, rising past every strictly lower score.
  keepBest(score, name) {
    const dots = Array.from('.........', (c) => c.charCodeAt(0));
    const rows = this.readBest() || Array.from({ length: 5 }, () => ({ score: 0, name: dots }));
    if (score <= rows[4].score) return;
    rows[4] = { score, name: Array.from(name) };
    for (let i = 4; i >= 1 && rows[i - 1].score < rows[i].score; --i) [rows[i - 1], rows[i]] = [rows[i], rows[i - 1]];
    try {
      localStorage.setItem(TYPER_BEST_KEY, JSON.stringify(rows));
    } catch (err) {
      console.warn('typer: the best results cannot be kept', err);
    }
  },
};
Module.typerPage = typerPage;

// The page's "random" box, kept in the address (?random): the game's --random.
const typerRandom = typeof location !== 'undefined' && new URLSearchParams(location.search).has('random');
if (typerRandom) Module.arguments = ['--random'];

(function typerSetUpPage() {
  const screen = document.getElementById('cells');
  typerPage.screen = screen;
  typerCells.canvas = screen;
  screen.addEventListener('keydown', (e) => typerPage.onKey(e));
  screen.addEventListener('mousedown', () => screen.focus());
  // Sized and focused at the page's first frame: a layout now would hold back the download.
  requestAnimationFrame(() => {
    typerCells.fit();
    screen.focus();
  });
  window.addEventListener('resize', () => typerCells.fit());
  document.addEventListener('fullscreenchange', () => typerCells.fit());
  const fullscreen = document.getElementById('fullscreen');
  if (fullscreen) fullscreen.addEventListener('click', () => {
    const stage = document.getElementById('stage');
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => {});
    screen.focus();
  });
  const random = document.getElementById('random');
  if (random) {
    random.checked = typerRandom;
    random.addEventListener('change', () => {
      const url = new URL(location.href);
      if (random.checked) url.searchParams.set('random', '');
      else url.searchParams.delete('random');
      location.replace(url.href);
    });
  }
  const restart = document.getElementById('restart');
  if (restart) restart.addEventListener('click', () => location.reload());
})();

// For tests: the cells the game has written (a CP866 code and an attribute each, row by row),
// and whether it waits for a key.
window.typerScreen = () => {
  const p = _typer_web_cells();
  return HEAPU8.slice(p, p + 4000);
};
window.typerTones = () => typerPage.toneLog.slice();
window.typerCursor = () => typerPage.cursor;
// The letters the game asks for, from the name it shows at row 22 (for the on-screen keys).
window.typerLetterSet = () => (typerPage.glyphs && typerPage.glyphs[typerPage.cells[2 * (21 * 80 + 59)]] === 'Р' ? 'russian' : 'latin');
window.typerWaiting = () => typerPage.waiting && typerPage.keys.length === 0;
