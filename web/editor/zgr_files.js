// The editor page's file controls, run inside the compiled module: files from the computer into
// the picture directory (checked as zgr-convert checks them, before anything is decoded or
// kept), and files of the directory downloaded as they are or as PNG.
'use strict';

// The converter's limits: a picture file is at most its header, 65535 bytes and the end byte;
// a PNG of at most 320x200 points stays far below 4 MiB.
const ZGR_LARGEST_PICTURE = 7 + 0xffff + 1;
const ZGR_LARGEST_PNG = 4 << 20;
// The longest name the editor's "Считывание" field takes (21 characters from its column 224).
const ZGR_NAME_ROOM = 21;

// "70 002 байта": a narrow no-break space between thousands, the noun agreeing with the number.
function zgrBytes(n) {
  const digits = String(n).replace(/\B(?=(\d{3})+(?!\d))/g, '\u202f');
  const last = n % 10, tens = n % 100;
  const noun = last >= 2 && last <= 4 && (tens < 12 || tens > 14) ? 'байта' : 'байт';
  return digits + '\u00a0' + noun;
}

const ZGR_LATIN = {
  а: 'a', б: 'b', в: 'v', г: 'g', д: 'd', е: 'e', ё: 'e', ж: 'zh', з: 'z', и: 'i', й: 'j', к: 'k',
  л: 'l', м: 'm', н: 'n', о: 'o', п: 'p', р: 'r', с: 's', т: 't', у: 'u', ф: 'f', х: 'h', ц: 'c',
  ч: 'ch', ш: 'sh', щ: 'shh', ъ: '', ы: 'y', ь: '', э: 'e', ю: 'ju', я: 'ja',
};

// True when the editor's name field can type the name: characters 33..127 of ASCII (and «А»,
// CP866's 128), no "/" (the directory has no folders), short enough; ".zgr" may be left out.
function zgrTypeable(name) {
  if (!/^[!-.0-\[\]-~\u0410]+$/.test(name) || name === '.' || name === '..') return false;
  const typed = /^[^.]+\.zgr$/.test(name) ? name.slice(0, -4) : name;
  return typed.length <= ZGR_NAME_ROOM;
}

// The name a file from the computer is kept under: a PNG gets ".zgr" in place of ".png"; a name
// the field cannot type gets Latin letters for Russian ones, "_" for the rest, and is cut short.
function zgrEditorName(original, png) {
  const plain = original.replace(/^.*[\/\\]/, '');
  const dot = plain.lastIndexOf('.');
  let base = dot > 0 ? plain.slice(0, dot) : plain;
  let ext = dot > 0 ? plain.slice(dot) : '';
  if (png) ext = '.zgr';
  if (zgrTypeable(base + ext)) return base + ext;
  const latin = (s) => [...s].map((c) => {
    const lower = c.toLowerCase(), l = ZGR_LATIN[lower];
    if (l !== undefined) return c === lower ? l : l.charAt(0).toUpperCase() + l.slice(1);
    return /[!-~]/.test(c) && c !== '/' && c !== '\\' ? c : '_';
  }).join('');
  base = latin(base).replace(/\./g, '_') || 'kartinka';
  ext = latin(ext).slice(0, 5);
  const room = ext === '.zgr' ? ZGR_NAME_ROOM : ZGR_NAME_ROOM - ext.length;
  return base.slice(0, Math.max(1, room)) + ext;
}

let zgrCrcTable = null;
function zgrCrc32(bytes) {
  if (!zgrCrcTable) {
    zgrCrcTable = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
      let c = n;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      zgrCrcTable[n] = c >>> 0;
    }
  }
  let crc = 0xffffffff;
  for (let i = 0; i < bytes.length; ++i) crc = zgrCrcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

function zgrIsPng(bytes) {
  const sig = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  return bytes.length >= 8 && sig.every((b, i) => bytes[i] === b);
}

// Walks the chunks as the converter does before its decoder sees a byte: the header first, every
// length within the file, every critical chunk's checksum right, no more image data than the
// size can need. Returns the size; throws the refusal.
function zgrCheckPng(bytes, label) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = 8, header = false, width = 0, height = 0, imageData = 0, rawBound = 0;
  while (at + 12 <= bytes.length) {
    const length = view.getUint32(at);
    if (length > bytes.length - at - 12) break;
    const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    const named = /^[A-Za-z]{4}$/.test(type) ? type : '?';
    const critical = /^[A-Z]/.test(type);
    if (critical && zgrCrc32(bytes.subarray(at + 4, at + 8 + length)) !== view.getUint32(at + 8 + length))
      throw new Error(`PNG ${label} повреждён: не сходится контрольная сумма блока ${named}`);
    if (type === 'IHDR' && length === 13) {
      header = true;
      width = view.getUint32(at + 8);
      height = view.getUint32(at + 12);
      const channels = bytes[at + 17] < 7 ? [1, 0, 3, 1, 2, 0, 4][bytes[at + 17]] : 4;
      const row = Math.ceil(width * bytes[at + 16] * channels / 8);
      rawBound = height * (row + 1 + (bytes[at + 20] ? 14 : 0));
    } else if (type === 'IDAT') {
      imageData += length;
    } else if (type === 'IEND') {
      if (!width || !height) throw new Error(`PNG ${label} повреждён: в блоке IHDR нулевой размер`);
      if (width > 320 || height > 200)
        throw new Error(`PNG ${label}: картинка ${width}×${height}, а она может быть не больше 320×200`);
      if (imageData > 2 * rawBound + 65536)
        throw new Error(`В PNG ${label} слишком много данных изображения: ${zgrBytes(imageData)} ` +
          `сжатых данных для картинки ${width}×${height}`);
      return { width, height };
    }
    if (!header) throw new Error(`PNG ${label} повреждён: первым должен идти блок IHDR`);
    at += 12 + length;
  }
  throw new Error(`PNG ${label} обрывается: файл неполный`);
}

// A PNG becomes a picture file as zgr-convert makes one: at the top left, each point the nearest
// of the four colours (squared distance, ties to the lower), transparent parts on black.
const ZGR_PALETTE = [[0, 0, 0], [0x55, 0xff, 0xff], [0xff, 0x55, 0xff], [0xff, 0xff, 0xff]];
function zgrNearestColour(r, g, b) {
  let best = 0, bestDistance = -1;
  ZGR_PALETTE.forEach(([pr, pg, pb], i) => {
    const d = (pr - r) ** 2 + (pg - g) ** 2 + (pb - b) ** 2;
    if (bestDistance < 0 || d < bestDistance) { best = i; bestDistance = d; }
  });
  return best;
}

async function zgrPngToPicture(bytes, label) {
  const { width: w, height: h } = zgrCheckPng(bytes, label);
  let bitmap;
  try {
    bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
      { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  } catch (err) {
    throw new Error(`PNG ${label} не удаётся прочитать: данные изображения повреждены`);
  }
  if (bitmap.width !== w || bitmap.height !== h) throw new Error(`PNG ${label} не удаётся прочитать`);
  const c = document.createElement('canvas');
  c.width = w; c.height = h;
  const ctx = c.getContext('2d');
  ctx.drawImage(bitmap, 0, 0);
  const rgba = ctx.getImageData(0, 0, w, h).data;
  const colours = _malloc(Math.max(1, w * h));
  const size = _malloc(4);
  const overBlack = (v, a) => Math.floor((v * a + 127) / 255);
  for (let i = 0; i < w * h; ++i) {
    const a = rgba[4 * i + 3];
    HEAPU8[colours + i] = zgrNearestColour(overBlack(rgba[4 * i], a), overBlack(rgba[4 * i + 1], a),
      overBlack(rgba[4 * i + 2], a));
  }
  const file = _zgr_web_picture_file(colours, w, h, size);
  const picture = HEAPU8.slice(file, file + HEAP32[size >> 2]);
  _free(size);
  _free(colours);
  return picture;
}

// The picture file's bytes as the editor's "Считывание" shows them, as 320x200 RGBA; throws
// with the failure number Load would report.
function zgrPictureRgba(bytes) {
  const file = _malloc(Math.max(1, bytes.length));
  HEAPU8.set(bytes, file);
  const rgba = _malloc(320 * 200 * 4);
  const failure = _zgr_web_picture_rgba(file, bytes.length, rgba);
  _free(file);
  const pixels = failure ? null : HEAPU8.slice(rgba, rgba + 320 * 200 * 4);
  _free(rgba);
  if (failure) throw new Error(`ошибка ${failure}`);
  return pixels;
}

// What a file from the computer becomes: its name in the directory and its bytes there.
async function zgrPrepareUpload(file) {
  const label = `«${file.name}»`;
  const tooLarge = () => new Error(`Файл ${label} слишком велик (${zgrBytes(file.size)}): файл картинки\u00a0— ` +
    `не больше ${zgrBytes(ZGR_LARGEST_PICTURE)}, PNG\u00a0— не больше ${zgrBytes(ZGR_LARGEST_PNG)}`);
  if (file.size > ZGR_LARGEST_PNG) throw tooLarge();
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (zgrIsPng(bytes)) return { name: zgrEditorName(file.name, true), bytes: await zgrPngToPicture(bytes, label), png: true };
  if (bytes.length < 1 || bytes[0] !== 0xfd) throw new Error(`Файл ${label}\u00a0— не файл картинки и не PNG`);
  if (bytes.length > ZGR_LARGEST_PICTURE) throw tooLarge();
  try {
    zgrPictureRgba(bytes);
  } catch (err) {
    throw new Error(`Файл картинки ${label} не удаётся считать (${err.message})`);
  }
  return { name: zgrEditorName(file.name, false), bytes, png: false };
}

// Asks under the controls; resolves true for "Заменить".
function zgrAskReplace(name) {
  const box = document.getElementById('question');
  document.getElementById('question-text').textContent = `В каталоге уже есть файл «${name}». Заменить его?`;
  box.hidden = false;
  const yes = document.getElementById('replace'), no = document.getElementById('keep');
  no.focus();
  return new Promise((resolve) => {
    const answer = (replace) => {
      box.hidden = true;
      yes.onclick = no.onclick = box.onkeydown = null;
      resolve(replace);
    };
    yes.onclick = () => answer(true);
    no.onclick = () => answer(false);
    box.onkeydown = (e) => { if (e.key === 'Escape') answer(false); };
  });
}

async function zgrUpload(file) {
  const { name, bytes, png } = await zgrPrepareUpload(file);
  await zgrStore.refresh();
  if (zgrPictureNames().includes(name) && !(await zgrAskReplace(name))) return `Файл «${name}» не добавлен`;
  const failure = await zgrStore.keep(ZGR_DIR + '/' + name, bytes);
  if (failure === 1) throw new Error(`Хранилище браузера заполнено: файл «${name}» не добавлен`);
  if (failure) throw new Error(`Не удаётся сохранить файл «${name}» в хранилище браузера`);
  document.getElementById('file-list').value = name;
  const renamed = name !== (png ? file.name.replace(/\.png$/i, '') + '.zgr' : file.name);
  const typeable = renamed ? ' (такое имя можно набрать в редакторе)' : '';
  if (png) return `PNG «${file.name}» преобразован и добавлен в каталог как «${name}»${typeable}`;
  if (renamed) return `Файл «${file.name}» добавлен в каталог как «${name}»${typeable}`;
  return `Файл «${name}» добавлен в каталог редактора`;
}

function zgrSay(text) {
  const line = document.getElementById('file-message');
  if (line) line.textContent = text;
}

// Downloads go through a link; the focus goes back to the screen afterwards.
function zgrSave(blob, name) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  zgrPage.canvas.focus();
}

// A picture file of the directory as a 320x200 PNG in the four colours.
function zgrPictureToPng(name) {
  const bytes = FS.readFile(ZGR_DIR + '/' + name);
  if (bytes.length < 1 || bytes[0] !== 0xfd) return Promise.reject(new Error(`«${name}»\u00a0— не файл картинки`));
  let pixels;
  try {
    pixels = zgrPictureRgba(bytes);
  } catch (err) {
    return Promise.reject(new Error(`Картинку «${name}» не удаётся считать (${err.message})`));
  }
  const c = document.createElement('canvas');
  c.width = 320; c.height = 200;
  const image = new ImageData(320, 200);
  image.data.set(pixels);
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

// The chosen file, read again from the storage first (another tab may have changed it).
async function zgrChosenFile() {
  await zgrStore.refresh();
  const name = document.getElementById('file-list').value;
  if (!name || !zgrPictureNames().includes(name)) {
    zgrSay('В каталоге нет такого файла');
    return null;
  }
  return name;
}

(function zgrSetUpFiles() {
  const on = (id, what, f) => { const el = document.getElementById(id); if (el) el.addEventListener(what, f); };
  zgrStore.onChange = zgrRefreshList;
  on('upload-button', 'click', () => document.getElementById('upload').click());
  on('upload', 'change', async (e) => {
    const file = e.target.files[0];
    e.target.value = '';
    if (!file) return;
    try {
      zgrSay(await zgrUpload(file));
    } catch (err) {
      zgrSay(err.message);
    }
    zgrPage.canvas.focus();
  });
  on('file-list', 'focus', () => zgrStore.refresh());
  on('file-list', 'pointerdown', () => zgrStore.refresh());
  on('download-file', 'click', async () => {
    const name = await zgrChosenFile();
    if (name) zgrSave(new Blob([FS.readFile(ZGR_DIR + '/' + name)]), name);
  });
  on('download-png', 'click', async () => {
    const name = await zgrChosenFile();
    if (!name) return;
    try {
      zgrSave(await zgrPictureToPng(name), name.replace(/\.[^.]*$/, '') + '.png');
    } catch (err) {
      zgrSay(err.message);
    }
  });
  Module.postRun = (Module.postRun || []).concat([() => zgrRefreshList()]);
})();
