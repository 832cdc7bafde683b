// The game's page side, run inside the compiled module: the 80x25 cells, the keys as a terminal
// gives them, the tone. The C++ console device reaches it through Module.typerPage only.
'use strict';

// CGA's 16 text colours.
const TYPER_COLOURS = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500',
  '#aaaaaa', '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];

// Keys without a character: the scan code the PC gave after a 0.
const TYPER_SCAN = {
  ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79, PageUp: 73,
  PageDown: 81, Insert: 82, Delete: 83, Clear: 76, F11: 133, F12: 134,
};
const TYPER_BREAK = -1000;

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
    this.waiting = true;
    return new Promise((resolve) => this.wakers.push(() => { this.waiting = false; resolve(); }));
  },
  push(...codes) {
    this.keys.push(...codes);
    this.wake();
  },

  // A key as a terminal delivers it to the game: characters in the layout's letters, Enter,
  // Tab, Backspace and Esc as their control codes, Ctrl+letter as a control code, cursor and
  // function keys as 0 and the scan code; Ctrl+C is the break key.
  onKey(e) {
    e.preventDefault();
    this.startAudio();
    if (!this.running) return;
    const key = e.key;
    if (e.ctrlKey && (e.code === 'KeyC' || key === 'Cancel' || e.code === 'Pause')) return this.push(TYPER_BREAK);
    if (e.altKey && !e.ctrlKey && e.code in TYPER_ALT_SCAN) return this.push(-TYPER_ALT_SCAN[e.code]);
    if (key === 'Enter') return this.push(13);
    if (key === 'Escape') return this.push(27);
    if (key === 'Backspace') return this.push(8);
    if (key === 'Tab') return this.push(e.shiftKey ? -15 : 9);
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
    const lines = [];
    for (let r = 0; r < 25; ++r) {
      let line = '', run = '', attr = -1;
      const flush = () => {
        if (run) line += `<span style="color:${TYPER_COLOURS[attr & 15]};background:${TYPER_COLOURS[(attr >> 4) & 7]}">${run}</span>`;
        run = '';
      };
      for (let c = 0; c < 80; ++c) {
        const i = 2 * (r * 80 + c);
        const a = this.cells[i + 1];
        let ch = this.glyphs[this.cells[i]];
        ch = ch === '<' ? '&lt;' : ch === '&' ? '&amp;' : ch === '>' ? '&gt;' : ch;
        if (a !== attr) { flush(); attr = a; }
        run += ch;
      }
      flush();
      lines.push(line);
    }
    this.rows.innerHTML = lines.join('\n');
    // The cursor: a bar at the foot of its cell in the cell's colour.
    const visible = column >= 1 && column <= 80 && row >= 1 && row <= 25;
    this.cursorBar.hidden = !visible;
    if (visible) {
      this.cursorBar.style.left = `${column - 1}ch`;
      this.cursorBar.style.top = `${row}em`;
      this.cursorBar.style.background = TYPER_COLOURS[this.cells[2 * ((row - 1) * 80 + column - 1) + 1] & 15];
    }
    if (!this.fitted) { this.fitted = true; typerFit(); }
  },
  ended(code) {
    this.running = false;
    this.tone(0);
    const box = document.getElementById('ended');
    if (box) box.hidden = false;
    if (typeof window.typerOnEnd === 'function') window.typerOnEnd(code);
  },
};
Module.typerPage = typerPage;

// The cells keep the 80x25 screen's shape in the 4:3 stage whatever the font's proportions.
function typerFit() {
  const stage = document.getElementById('stage');
  const s = typerPage.screen;
  s.style.transform = 'none';
  // The largest 4:3 box in the stage (the whole display in full screen), centred.
  const w = Math.min(stage.clientWidth, stage.clientHeight * 4 / 3), h = w * 3 / 4;
  const x = (stage.clientWidth - w) / 2, y = (stage.clientHeight - h) / 2;
  s.style.transform = `translate(${x}px, ${y}px) scale(${w / s.scrollWidth}, ${h / s.scrollHeight})`;
}

(function typerSetUpPage() {
  const screen = document.getElementById('cells');
  typerPage.screen = screen;
  typerPage.rows = document.getElementById('rows');
  typerPage.cursorBar = document.getElementById('cursor');
  screen.addEventListener('keydown', (e) => typerPage.onKey(e));
  screen.addEventListener('mousedown', () => screen.focus());
  screen.focus();
  window.addEventListener('resize', typerFit);
  document.addEventListener('fullscreenchange', typerFit);
  const fullscreen = document.getElementById('fullscreen');
  if (fullscreen) fullscreen.addEventListener('click', () => {
    const stage = document.getElementById('stage');
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => {});
    screen.focus();
  });
  const restart = document.getElementById('restart');
  if (restart) restart.addEventListener('click', () => location.reload());
  if (document.fonts) document.fonts.ready.then(typerFit);
})();

// For tests: the cells the game has written (a CP866 code and an attribute each, row by row),
// and whether it waits for a key.
window.typerScreen = () => {
  const p = _typer_web_cells();
  return HEAPU8.slice(p, p + 4000);
};
window.typerTones = () => typerPage.toneLog.slice();
window.typerCursor = () => typerPage.cursor;
window.typerWaiting = () => typerPage.waiting && typerPage.keys.length === 0;
