// The editor's picture directory /zgr, run inside the compiled module: the files live in memory
// for the editor, and each one is also kept as a record of its own in the browser's IndexedDB
// (laid out as Emscripten's IDBFS kept them, so pictures kept by earlier versions of the page
// are found). A tab writes only the files it saves, so saves from any number of tabs add up; it
// reads the records again before it lists them, and tells the other tabs what it saved. Without
// IndexedDB the directory lives in memory only and the page says so.
'use strict';

const ZGR_DIR = '/zgr';
const ZGR_DB_NAME = '/zgr', ZGR_DB_VERSION = 21, ZGR_DB_STORE = 'FILE_DATA';
const ZGR_FILE_MODE = 0o100666;
// A store that has not answered by then never will: the save reports a failure instead.
const ZGR_STORE_PATIENCE_MS = 10000;

const zgrStore = {
  db: null,
  kept: false,           // false: no IndexedDB, nothing outlives the page
  stamps: new Map(),     // name -> time of the version this tab holds in memory
  lastStamp: 0,
  channel: null,
  lastFailure: 0,        // what the last keep answered (for tests)
  onChange: () => {},    // the page's list of files

  // True for a path right in the picture directory: those files are kept.
  keeps(path) {
    const full = PATH_FS.resolve(path);
    return full.startsWith(ZGR_DIR + '/') && full.indexOf('/', ZGR_DIR.length + 1) < 0;
  },

  // Stores one file: 0 once it is kept (and in memory), 1 when the storage is full, 2 when it
  // failed otherwise. The old file stays as it was unless the new one was kept.
  async keep(path, bytes) {
    const name = PATH_FS.resolve(path).slice(ZGR_DIR.length + 1);
    const stamp = this.lastStamp = Math.max(Date.now(), this.lastStamp + 1);
    const failure = this.kept ? await this.put(name, bytes, stamp) : 0;
    this.lastFailure = failure;
    if (failure) return failure;
    try {
      FS.writeFile(ZGR_DIR + '/' + name, bytes);
    } catch (err) {
      return this.lastFailure = 2;
    }
    this.stamps.set(name, stamp);
    if (this.channel) this.channel.postMessage({ saved: name });
    this.onChange();
    return 0;
  },

  put(name, bytes, stamp) {
    return new Promise((resolve) => {
      let answered = false;
      const answer = (failure) => {
        if (answered) return;
        answered = true;
        clearTimeout(timer);
        resolve(failure);
      };
      const timer = setTimeout(() => {
        try { tx.abort(); } catch (err) { /* finished meanwhile */ }
        answer(2);
      }, ZGR_STORE_PATIENCE_MS);
      let tx;
      try {
        tx = this.db.transaction(ZGR_DB_STORE, 'readwrite');
        tx.objectStore(ZGR_DB_STORE).put(
          { timestamp: new Date(stamp), mode: ZGR_FILE_MODE, contents: bytes }, ZGR_DIR + '/' + name);
      } catch (err) {
        answer(zgrStoreFailure(err));
        return;
      }
      tx.oncomplete = () => answer(0);
      tx.onerror = (e) => e.preventDefault();  // the abort that follows answers
      tx.onabort = () => answer(zgrStoreFailure(tx.error));
    });
  },

  // Every kept file, as name -> { stamp, contents }; null when the storage cannot be read.
  readAll() {
    return new Promise((resolve) => {
      const files = new Map();
      let tx;
      try {
        tx = this.db.transaction(ZGR_DB_STORE, 'readonly');
        const request = tx.objectStore(ZGR_DB_STORE).openCursor();
        request.onsuccess = () => {
          const cursor = request.result;
          if (!cursor) return;
          const name = String(cursor.key).slice(ZGR_DIR.length + 1);
          const v = cursor.value;
          if (String(cursor.key).startsWith(ZGR_DIR + '/') && name && !name.includes('/') && v &&
              (v.mode & 0o170000) === 0o100000 && ArrayBuffer.isView(v.contents))
            files.set(name, { stamp: v.timestamp instanceof Date ? v.timestamp.getTime() : 0, contents: v.contents });
          cursor.continue();
        };
      } catch (err) {
        resolve(null);
        return;
      }
      tx.oncomplete = () => resolve(files);
      tx.onabort = () => resolve(null);
    });
  },

  // Makes memory hold what the storage holds: other tabs' new and changed files come in, files
  // no longer kept go (unless this tab saved them after the storage was read).
  async refresh() {
    if (!this.kept) return;
    const readFrom = Date.now();
    const files = await this.readAll();
    if (!files) return;
    let changed = false;
    files.forEach((file, name) => {
      const held = this.stamps.get(name) || 0;
      if (held >= file.stamp && this.stamps.has(name)) return;
      try {
        FS.writeFile(ZGR_DIR + '/' + name, new Uint8Array(file.contents.buffer, file.contents.byteOffset, file.contents.byteLength));
        this.stamps.set(name, file.stamp);
        changed = true;
      } catch (err) { /* a name memory cannot take stays out */ }
    });
    for (const name of zgrPictureNames()) {
      if (files.has(name) || (this.stamps.get(name) || 0) >= readFrom) continue;
      try { FS.unlink(ZGR_DIR + '/' + name); } catch (err) { /* gone already */ }
      this.stamps.delete(name);
      changed = true;
    }
    if (changed) this.onChange();
  },

  // Opens the storage; resolves to false when the browser has none for this page.
  open() {
    return new Promise((resolve) => {
      let answered = false;
      const answer = (db) => {
        if (answered) { if (db) db.close(); return; }
        answered = true;
        clearTimeout(timer);
        this.db = db;
        this.kept = !!db;
        if (db) db.onversionchange = () => db.close();
        resolve(this.kept);
      };
      const timer = setTimeout(() => answer(null), ZGR_STORE_PATIENCE_MS);
      let request;
      try {
        request = indexedDB.open(ZGR_DB_NAME, ZGR_DB_VERSION);
      } catch (err) {
        answer(null);
        return;
      }
      request.onupgradeneeded = () => {
        const db = request.result;
        const store = db.objectStoreNames.contains(ZGR_DB_STORE)
          ? request.transaction.objectStore(ZGR_DB_STORE) : db.createObjectStore(ZGR_DB_STORE);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onsuccess = () => answer(request.result);
      request.onerror = (e) => { e.preventDefault(); answer(null); };
      request.onblocked = () => answer(null);
    });
  },

  // Fills the directory before the editor starts.
  async start() {
    FS.mkdir(ZGR_DIR);
    let kept = false;
    try {
      kept = typeof indexedDB !== 'undefined' && !!indexedDB && await this.open();
    } catch (err) { /* a sandboxed page may not even look */ }
    if (!kept) {
      zgrNotice('Браузер не даёт этой странице хранить данные (так бывает в приватном окне): ' +
        'картинки останутся только до закрытия страницы\u00a0— сохраняйте их на компьютер кнопкой «Скачать файл»');
      return;
    }
    await this.refresh();
    if (typeof BroadcastChannel === 'function') {
      this.channel = new BroadcastChannel('zgr-pictures ' + location.pathname.replace(/[^/]*$/, ''));
      this.channel.onmessage = () => this.refresh();
    }
    document.addEventListener('visibilitychange', () => { if (!document.hidden) this.refresh(); });
  },
};
Module.zgrStore = zgrStore;

function zgrStoreFailure(err) {
  return err && err.name === 'QuotaExceededError' ? 1 : 2;
}

function zgrPictureNames() {
  return FS.readdir(ZGR_DIR).filter((n) => n !== '.' && n !== '..' &&
    FS.isFile(FS.stat(ZGR_DIR + '/' + n).mode)).sort();
}

// A line above the screen that stays: what the page cannot do in this browser.
function zgrNotice(text) {
  const box = document.getElementById('notice');
  if (!box) return;
  const line = document.createElement('p');
  line.textContent = text;
  box.appendChild(line);
  box.hidden = false;
}

Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  addRunDependency('zgr-pictures');
  zgrStore.start().catch((err) => console.error('zgr: the picture directory', err))
    .finally(() => removeRunDependency('zgr-pictures'));
});
