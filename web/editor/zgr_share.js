// "Поделиться", run inside the compiled module: a link that carries the editor's picture in its
// fragment, compressed, so no server ever sees it. Opening such a link puts the picture into a
// free one of the five pictures (F1–F5).
'use strict';

// "#zgr1:" and the picture file deflated, or "#zgr0:" and the file as it is (a browser without
// CompressionStream), in base64url.
const ZGR_LINK = /^#zgr([01]):([A-Za-z0-9_-]+)$/;

async function zgrStreamBytes(stream, limit) {
  const reader = stream.getReader();
  const parts = [];
  let total = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    total += value.length;
    if (total > limit) {
      reader.cancel().catch(() => {});
      throw new Error('too large');
    }
    parts.push(value);
  }
  const out = new Uint8Array(total);
  let at = 0;
  for (const p of parts) { out.set(p, at); at += p.length; }
  return out;
}

function zgrPacked(bytes, how) {
  return new Blob([bytes]).stream().pipeThrough(how);
}

function zgrToBase64Url(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function zgrFromBase64Url(text) {
  const plain = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(plain, (c) => c.charCodeAt(0));
}

// The link to the picture "Запись" would write now; throws when the editor is busy elsewhere.
async function zgrShareLink() {
  const size = _malloc(4);
  const p = _zgr_web_current_picture(size);
  const file = p ? HEAPU8.slice(p, p + HEAP32[size >> 2]) : null;
  _free(size);
  if (!file) throw new Error('Поделиться картинкой можно в режиме рисования или в меню');
  const base = location.href.replace(/#.*$/, '');
  if (typeof CompressionStream !== 'function') return base + '#zgr0:' + zgrToBase64Url(file);
  const packed = await zgrStreamBytes(zgrPacked(file, new CompressionStream('deflate-raw')), Infinity);
  return base + '#zgr1:' + zgrToBase64Url(packed);
}

// The picture file a link carries; throws for a link that carries none.
async function zgrLinkPicture(hash) {
  const m = ZGR_LINK.exec(hash);
  if (!m) return null;
  const bytes = zgrFromBase64Url(m[2]);
  if (m[1] === '0') {
    if (bytes.length > ZGR_LARGEST_PICTURE) throw new Error('too large');
    return bytes;
  }
  return zgrStreamBytes(zgrPacked(bytes, new DecompressionStream('deflate-raw')), ZGR_LARGEST_PICTURE);
}

async function zgrTakeLinkedPicture() {
  if (!ZGR_LINK.test(location.hash)) return;
  let file;
  try {
    file = await zgrLinkPicture(location.hash);
  } catch (err) {
    zgrSay('Ссылка повреждена: картинку из неё не удаётся считать');
    return;
  }
  const at = _malloc(Math.max(1, file.length));
  HEAPU8.set(file, at);
  const bank = _zgr_web_put_in_bank(at, file.length);
  _free(at);
  if (bank > 0) zgrSay(`Картинка из ссылки ждёт на клавише F${bank}: нажмите F${bank} в режиме рисования`);
  else if (bank < 0) zgrSay(`Картинку из ссылки не удаётся считать (ошибка ${-bank})`);
  else zgrSay('Картинка из ссылки не помещена: все пять картинок (F1–F5) заняты');
}

(function zgrSetUpShare() {
  const button = document.getElementById('share');
  const field = document.getElementById('share-link');
  if (!button || !field) return;
  button.addEventListener('click', async () => {
    let link;
    try {
      link = await zgrShareLink();
    } catch (err) {
      zgrSay(err.message);
      zgrPage.canvas.focus();
      return;
    }
    field.value = link;
    field.parentElement.hidden = false;
    field.focus();
    field.select();
    let copied = false;
    try {
      if (navigator.clipboard) { await navigator.clipboard.writeText(link); copied = true; }
    } catch (err) { /* not allowed here: the field is selected for Ctrl+C */ }
    zgrSay(copied ? 'Ссылка на картинку скопирована в буфер обмена'
      : 'Ссылка на картинку выделена: скопируйте её (Ctrl+C)');
  });
  window.addEventListener('program-ready', zgrTakeLinkedPicture);
  window.addEventListener('hashchange', () => { if (zgrPage.started) zgrTakeLinkedPicture(); });
})();
