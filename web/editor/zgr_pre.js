// The editor's page side, run inside the compiled module: the canvas, the keyboard, the picture
// directory kept in IndexedDB, and the upload and download controls. The C++ back end reaches
// it through Module.zgrPage only.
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
  ended(code) {
    this.running = false;
    const box = document.getElementById('ended');
    if (box) box.hidden = false;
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
    if (e.code === 'F11') {  // the page's own key: full screen, the program never sees it
      e.preventDefault();
      if (down && !e.repeat) zgrToggleFullScreen();
      return;
    }
    // Every other key belongs to the editor: no browser shortcut (Ctrl+Q, Ctrl+S, Alt, F1...)
    // acts while the canvas has the focus.
    e.preventDefault();
    e.stopPropagation();
    if (!this.running) return;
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
zgrPage.running = true;

function zgrToggleFullScreen() {
  const stage = document.getElementById('stage');
  if (document.fullscreenElement) document.exitFullscreen();
  else if (stage && stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  if (zgrPage.canvas) zgrPage.canvas.focus();
}

// The picture directory: the browser's IndexedDB mounted as /zgr, read before the editor
// starts and written back after every file the editor (or the upload control) changes there.
let zgrSyncChain = Promise.resolve();
function zgrSync() {
  zgrSyncChain = zgrSyncChain.then(() => new Promise((resolve) => {
    FS.syncfs(false, (err) => {
      if (err) console.error('zgr: cannot keep the pictures in the browser storage', err);
      zgrRefreshList();
      resolve();
    });
  }));
  return zgrSyncChain;
}
function zgrInPictureDir(path) {
  return typeof path === 'string' && (path.startsWith('/zgr/') || !path.startsWith('/'));
}
function zgrWatchFiles() {
  const close = FS.close, rename = FS.rename, unlink = FS.unlink;
  FS.close = function (stream) {
    const result = close.apply(this, arguments);
    if ((stream.flags & 3) !== 0 && zgrInPictureDir(stream.path)) zgrSync();
    return result;
  };
  FS.rename = function (from, to) {
    const result = rename.apply(this, arguments);
    if (zgrInPictureDir(to)) zgrSync();
    return result;
  };
  FS.unlink = function (path) {
    const result = unlink.apply(this, arguments);
    if (zgrInPictureDir(path)) zgrSync();
    return result;
  };
}

Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  FS.mkdir('/zgr');
  FS.mount(IDBFS, {}, '/zgr');
  addRunDependency('zgr-pictures');
  FS.syncfs(true, (err) => {
    if (err) console.error('zgr: the browser storage is not available', err);
    zgrWatchFiles();
    removeRunDependency('zgr-pictures');
  });
});

function zgrPictureNames() {
  return FS.readdir('/zgr').filter((n) => n !== '.' && n !== '..' &&
    FS.isFile(FS.stat('/zgr/' + n).mode)).sort();
}

function zgrSay(text) {
  const line = document.getElementById('file-message');
  if (line) line.textContent = text;
}

// A PNG becomes a picture file as zgr-convert makes one: at most 320x200, at the top left, each
// pixel the nearest of the four colours (squared distance, ties to the lower), transparent
// parts on black.
const ZGR_PALETTE = [[0, 0, 0], [0x55, 0xff, 0xff], [0xff, 0x55, 0xff], [0xff, 0xff, 0xff]];
function zgrNearestColour(r, g, b) {
  let best = 0, bestDistance = -1;
  ZGR_PALETTE.forEach(([pr, pg, pb], i) => {
    const d = (pr - r) ** 2 + (pg - g) ** 2 + (pb - b) ** 2;
    if (bestDistance < 0 || d < bestDistance) { best = i; bestDistance = d; }
  });
  return best;
}

async function zgrPngToPicture(bytes, name) {
  const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
    { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  const w = bitmap.width, h = bitmap.height;
  if (w > 320 || h > 200) throw new Error(`PNG ${w}x${h}: картинка может быть не больше 320x200`);
  const c = document.createElement('canvas');
  c.width = w; c.height = h;
  const ctx = c.getContext('2d');
  ctx.drawImage(bitmap, 0, 0);
  const rgba = ctx.getImageData(0, 0, w, h).data;
  const colours = _malloc(Math.max(1, w * h));
  const size = _malloc(4);
  for (let i = 0; i < w * h; ++i) {
    const a = rgba[4 * i + 3] / 255;
    HEAPU8[colours + i] = zgrNearestColour(Math.round(rgba[4 * i] * a),
      Math.round(rgba[4 * i + 1] * a), Math.round(rgba[4 * i + 2] * a));
  }
  const file = _zgr_web_picture_file(colours, w, h, size);
  const picture = HEAPU8.slice(file, file + HEAP32[size >> 2]);
  _free(size);
  _free(colours);
  FS.writeFile('/zgr/' + name, picture);
}

function zgrIsPng(bytes) {
  const sig = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  return bytes.length >= 8 && sig.every((b, i) => bytes[i] === b);
}

// Puts a file from the computer into the picture directory. A PNG gets the name with ".zgr"
// in place of ".png"; a picture file keeps its name.
async function zgrUpload(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const base = file.name.replace(/[\/\\]/g, '_');
  if (zgrIsPng(bytes)) {
    const name = base.replace(/\.png$/i, '') + '.zgr';
    await zgrPngToPicture(bytes, name);
    await zgrSync();
    return name;
  }
  if (bytes.length < 7 || bytes[0] !== 0xfd) throw new Error(base + ': это не файл картинки и не PNG');
  FS.writeFile('/zgr/' + base, bytes);
  await zgrSync();
  return base;
}

function zgrSave(blob, name) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

// A picture file of the directory as a 320x200 PNG in the four colours.
function zgrPictureToPng(name) {
  const bytes = FS.readFile('/zgr/' + name);
  if (bytes.length < 1 || bytes[0] !== 0xfd) return Promise.reject(new Error(name + ': это не файл картинки'));
  const file = _malloc(bytes.length);
  HEAPU8.set(bytes, file);
  const rgba = _malloc(320 * 200 * 4);
  const failure = _zgr_web_picture_rgba(file, bytes.length, rgba);
  _free(file);
  if (failure) {
    _free(rgba);
    return Promise.reject(new Error(name + ': картинка не загружается (ошибка ' + failure + ')'));
  }
  const c = document.createElement('canvas');
  c.width = 320; c.height = 200;
  const image = new ImageData(320, 200);
  image.data.set(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4));
  _free(rgba);
  c.getContext('2d').putImageData(image, 0, 0);
  return new Promise((resolve) => c.toBlob(resolve, 'image/png'));
}

function zgrRefreshList() {
  const list = document.getElementById('file-list');
  if (!list) return;
  const chosen = list.value;
  const names = zgrPictureNames();
  list.textContent = '';
  names.forEach((n) => {
    const o = document.createElement('option');
    o.value = o.textContent = n;
    list.appendChild(o);
  });
  if (!names.length) {
    const o = document.createElement('option');
    o.value = '';
    o.textContent = '(каталог пуст)';
    list.appendChild(o);
  }
  if (names.includes(chosen)) list.value = chosen;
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
  canvas.focus();

  const on = (id, what, f) => { const el = document.getElementById(id); if (el) el.addEventListener(what, f); };
  on('fullscreen', 'click', () => zgrToggleFullScreen());
  on('restart', 'click', () => location.reload());
  on('upload', 'change', async (e) => {
    const file = e.target.files[0];
    e.target.value = '';
    if (!file) return;
    try {
      const name = await zgrUpload(file);
      zgrRefreshList();
      document.getElementById('file-list').value = name;
      zgrSay('Файл ' + name + ' положен в каталог редактора.');
    } catch (err) {
      zgrSay(err.message);
    }
    canvas.focus();
  });
  on('file-list', 'focus', () => zgrRefreshList());
  on('download-file', 'click', () => {
    const name = document.getElementById('file-list').value;
    if (!name) return zgrSay('В каталоге нет файлов.');
    zgrSave(new Blob([FS.readFile('/zgr/' + name)]), name);
  });
  on('download-png', 'click', async () => {
    const name = document.getElementById('file-list').value;
    if (!name) return zgrSay('В каталоге нет файлов.');
    try {
      zgrSave(await zgrPictureToPng(name), name.replace(/\.[^.]*$/, '') + '.png');
    } catch (err) {
      zgrSay(err.message);
    }
  });
  Module.postRun = (Module.postRun || []).concat([() => zgrRefreshList()]);
}
zgrSetUpPage();

// For tests and the curious: what the screen holds, the directory, and whether the editor waits.
window.zgrScreen = () => {
  const p = _zgr_web_display_memory();
  return p ? HEAPU8.slice(p, p + 16384) : new Uint8Array(16384);
};
window.zgrWaiting = () => zgrPage.waiting && zgrPage.events.length === 0;
window.zgrFiles = () => zgrPictureNames();
window.zgrSynced = () => zgrSyncChain;
