// The editor's page side, run inside the compiled module: the canvas, its size, the keyboard and
// the way out of it. The C++ back end reaches it through Module.zgrPage only; the picture
// directory is zgr_store.js, the file controls zgr_files.js, the picture links zgr_share.js.
'use strict';

// KeyboardEvent.code (the physical key) to its USB HID usage, the numbering the key translator
// shares with the desktop window.
const ZGR_HID = (() => {
  const t = {};
  'ABCDEFGHIJKLMNOPQRSTUVWXYZ'.split('').forEach((c, i) => { t['Key' + c] = 4 + i; });
  '1234567890'.split('').forEach((c, i) => { t['Digit' + c] = 30 + i; });
  Object.assign(t, {
    Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46,
    BracketLeft: 47, BracketRight: 48, Backslash: 49, Semicolon: 51, Quote: 52, Backquote: 53,
    Comma: 54, Period: 55, Slash: 56, CapsLock: 57, PrintScreen: 70, ScrollLock: 71, Pause: 72,
    Insert: 73, Home: 74, PageUp: 75, Delete: 76, End: 77, PageDown: 78, ArrowRight: 79,
    ArrowLeft: 80, ArrowDown: 81, ArrowUp: 82, NumLock: 83, NumpadDivide: 84,
    NumpadMultiply: 85, NumpadSubtract: 86, NumpadAdd: 87, NumpadEnter: 88, Numpad0: 98,
    NumpadDecimal: 99, IntlBackslash: 100, ContextMenu: 101, ControlLeft: 224, ShiftLeft: 225,
    AltLeft: 226, MetaLeft: 227, ControlRight: 228, ShiftRight: 229, AltRight: 230,
    MetaRight: 231,
  });
  for (let i = 1; i <= 12; ++i) t['F' + i] = 57 + i;
  for (let i = 1; i <= 9; ++i) t['Numpad' + i] = 88 + i;
  return t;
})();

const zgrPage = {
  events: [],
  wakers: [],
  waiting: false,  // the editor sleeps until a key comes, its screen drawn
  started: false,  // it has waited for a key once: start-up is over
  running: true,
  frames: 0,       // frames drawn on the canvas
  canvas: null,
  context: null,
  image: null,
  heldShift: { ShiftLeft: false, ShiftRight: false },

  wake() {
    const wakers = this.wakers;
    this.wakers = [];
    wakers.forEach((w) => w());
  },
  push(event) {
    this.events.push(event);
    this.wake();
  },
  wait(ms) {
    if (this.events.length) return Promise.resolve();
    if (ms < 0 && !this.started) {
      this.started = true;
      setTimeout(() => window.dispatchEvent(new Event('program-ready')), 0);
    }
    return new Promise((resolve) => {
      let timer = null;
      const done = () => {
        this.waiting = false;
        if (timer !== null) clearTimeout(timer);
        resolve();
      };
      this.waiting = ms < 0;
      this.wakers.push(done);
      if (ms >= 0) timer = setTimeout(() => {
        this.wakers = this.wakers.filter((w) => w !== done);
        done();
      }, ms);
    });
  },
  show(pointer) {
    ++this.frames;
    this.image.data.set(HEAPU8.subarray(pointer, pointer + 320 * 200 * 4));
    this.context.putImageData(this.image, 0, 0);
  },
  // The status line under the canvas and the outline round the cursor's point over it, both
  // outside the picture; F12 shows and hides them, and the page remembers the choice.
  statusShown: (() => { try { return localStorage.getItem('zgr.statusLine') !== 'off'; } catch (e) { return true; } })(),
  unsavedBanks: 0,
  lastStatus: null,
  status(text, colour, x, y, cursor, unsaved) {
    this.unsavedBanks = unsaved;
    this.lastStatus = { text, colour, x, y, cursor };
    const line = zgrStatusElement('zgr-status', 'div');
    const outline = zgrStatusElement('zgr-outline', 'div');
    if (!line || !outline) return;
    line.hidden = !this.statusShown;
    line.querySelector('.swatch').style.background = ZGR_CSS_COLOURS[colour & 3];
    line.querySelector('.text').textContent = text;
    outline.hidden = !this.statusShown || !cursor;
    if (outline.hidden) return;
    // The canvas's box on the page, and one picture point of it, in CSS pixels.
    const c = this.canvas, sx = c.clientWidth / 320, sy = c.clientHeight / 200;
    outline.style.left = (c.offsetLeft + (x - 1) * sx - 2) + 'px';  // 2: the border's width
    outline.style.top = (c.offsetTop + (y - 1) * sy - 2) + 'px';
    outline.style.width = (3 * sx) + 'px';
    outline.style.height = (3 * sy) + 'px';
  },
  switchStatus() {
    this.statusShown = !this.statusShown;
    try { localStorage.setItem('zgr.statusLine', this.statusShown ? 'on' : 'off'); } catch (e) { /* private mode */ }
    if (this.lastStatus) {
      const s = this.lastStatus;
      this.status(s.text, s.colour, s.x, s.y, s.cursor, this.unsavedBanks);
    }
  },
  // The editor has ended: keys are the browser's again, and "Запустить снова" has the focus.
  ended(code) {
    this.running = false;
    this.unsavedBanks = 0;
    const outline = document.getElementById('zgr-outline');
    if (outline) outline.hidden = true;
    const box = document.getElementById('ended');
    if (box) box.hidden = false;
    const restart = document.getElementById('restart');
    if (restart) restart.focus();
    if (typeof window.zgrOnEnd === 'function') window.zgrOnEnd(code);
  },

  flags(e, repeat) {
    let f = repeat ? 1 : 0;
    if (this.heldShift.ShiftLeft) f |= 2;
    if (this.heldShift.ShiftRight) f |= 4;
    if (e.shiftKey && !this.heldShift.ShiftLeft && !this.heldShift.ShiftRight) f |= 2;
    if (e.ctrlKey) f |= 8;
    if (e.altKey) f |= 16;
    if (e.getModifierState && e.getModifierState('NumLock')) f |= 32;
    if (e.getModifierState && e.getModifierState('CapsLock')) f |= 64;
    if (e.getModifierState && e.getModifierState('ScrollLock')) f |= 128;
    return f;
  },
  onKey(e, down) {
    if (!this.running) return;
    // Tab and Shift+Tab mean nothing to the editor: they take the focus out of the screen.
    if (e.code === 'Tab' && !e.ctrlKey && !e.altKey && !e.metaKey) return;
    if (e.code === 'F11') {  // the page's own key: full screen, the program never sees it
      e.preventDefault();
      if (down && !e.repeat) zgrToggleFullScreen();
      return;
    }
    if (e.code === 'F12') {  // so is F12: the status line and the cursor's outline
      e.preventDefault();
      if (down && !e.repeat) this.switchStatus();
      return;
    }
    // Every other key belongs to the editor: no browser shortcut (Ctrl+Q, Ctrl+S, Alt, F1...)
    // acts while the canvas has the focus.
    e.preventDefault();
    e.stopPropagation();
    const hid = ZGR_HID[e.code];
    if (hid === undefined && !(down && [...e.key].length === 1)) return;
    if (e.code in this.heldShift) this.heldShift[e.code] = down;
    const text = down && [...e.key].length === 1 ? e.key : '';
    this.push({ kind: down ? 1 : 2, hid: hid === undefined ? 0 : hid, flags: this.flags(e, down && e.repeat), text });
  },
  onBlur() {
    this.heldShift.ShiftLeft = this.heldShift.ShiftRight = false;
    if (this.running) this.push({ kind: 3, hid: 0, flags: 0, text: '' });
  },
};
Module.zgrPage = zgrPage;

const ZGR_CSS_COLOURS = ['#000000', '#55ffff', '#ff55ff', '#ffffff'];

// The status line goes right after the stage, the outline inside it over the canvas; both are
// made here when the page has no place for them.
function zgrStatusElement(id, tag) {
  let el = document.getElementById(id);
  if (el) return el;
  const stage = document.getElementById('stage');
  if (!stage) return null;
  el = document.createElement(tag);
  el.id = id;
  if (id === 'zgr-status') {
    el.setAttribute('aria-live', 'off');
    el.innerHTML = '<span class="swatch"></span><span class="text"></span>';
    stage.insertAdjacentElement('afterend', el);
  } else {
    el.setAttribute('aria-hidden', 'true');
    stage.appendChild(el);
  }
  return el;
}

// The outline follows the canvas when the page changes size.
window.addEventListener('resize', () => {
  const s = zgrPage.lastStatus;
  if (s && zgrPage.running) zgrPage.status(s.text, s.colour, s.x, s.y, s.cursor, zgrPage.unsavedBanks);
});

// Leaving the page while pictures have changes not saved: the browser asks first.
window.addEventListener('beforeunload', (e) => {
  if (!zgrPage.running || !zgrPage.unsavedBanks) return;
  e.preventDefault();
  e.returnValue = 'Изменения в картинках не записаны\u00a0— уйти со страницы?';
  return e.returnValue;
});

function zgrToggleFullScreen() {
  const stage = document.getElementById('stage');
  if (document.fullscreenElement) document.exitFullscreen();
  else if (stage && stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  if (zgrPage.canvas) zgrPage.canvas.focus();
}

// The screen's size: 4:3, never below 320x240 CSS pixels (the page scrolls instead). Where the
// window has room for 1600x1200 device pixels, a whole multiple of it: every point 5n device
// pixels wide and 6n high. Smaller, a whole number of device pixels a row, so rows are even.
function zgrFit() {
  const canvas = zgrPage.canvas, stage = document.getElementById('stage');
  if (!canvas || !stage) return;
  const full = document.fullscreenElement === stage;
  const dpr = window.devicePixelRatio || 1;
  const room = zgrRoom(stage, full);
  let height = Math.min(room[0] * 3 / 4, room[1]) * dpr;
  if (height >= 1200) height = 1200 * Math.floor(height / 1200);
  else if (height >= 200) height = 200 * Math.floor(height / 200);
  height = Math.max(240, height / dpr);
  canvas.style.height = height + 'px';
  canvas.style.width = height * 4 / 3 + 'px';
  zgrCentre(stage, full, height * 4 / 3);
}

// The room for a program's screen: the whole display in full screen, else the window less the
// page's margins, header and controls (the screen may be wider than the text column).
function zgrRoom(stage, full) {
  return full ? [window.innerWidth, window.innerHeight]
    : [document.documentElement.clientWidth - 32, window.innerHeight - 110];
}

// Centres the stage in the window, but never past its left edge (a narrow window scrolls).
function zgrCentre(stage, full, width) {
  if (full) { stage.style.marginLeft = ''; return; }
  const column = stage.parentElement.getBoundingClientRect().left + window.scrollX + 16;
  const left = Math.max(16, (document.documentElement.clientWidth - width) / 2);
  stage.style.marginLeft = left - column + 'px';
}

function zgrSetUpPage() {
  const canvas = document.getElementById('screen');
  zgrPage.canvas = canvas;
  zgrPage.context = canvas.getContext('2d');
  zgrPage.image = zgrPage.context.createImageData(320, 200);
  canvas.addEventListener('keydown', (e) => zgrPage.onKey(e, true));
  canvas.addEventListener('keyup', (e) => zgrPage.onKey(e, false));
  canvas.addEventListener('blur', () => zgrPage.onBlur());
  canvas.addEventListener('mousedown', () => canvas.focus());
  // Sized and focused at the page's first frame: a layout now would hold back the download.
  requestAnimationFrame(() => {
    zgrFit();
    canvas.focus();
  });
  window.addEventListener('resize', zgrFit);
  document.addEventListener('fullscreenchange', zgrFit);
  const on = (id, what, f) => { const el = document.getElementById(id); if (el) el.addEventListener(what, f); };
  on('fullscreen', 'click', () => zgrToggleFullScreen());
  on('restart', 'click', () => location.reload());
}
zgrSetUpPage();

// For tests and the curious: what the screen holds, the directory, and whether the editor waits.
window.zgrScreen = () => {
  const p = _zgr_web_display_memory();
  return p ? HEAPU8.slice(p, p + 16384) : new Uint8Array(16384);
};
window.zgrWaiting = () => zgrPage.waiting && zgrPage.events.length === 0;
window.zgrFiles = () => zgrPictureNames();
