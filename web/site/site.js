// What the three pages share: the service worker that keeps the site for offline use, and on
// the program pages the on-screen keys for devices without a keyboard. The keys are typed as the
// browser's own key events on the program's screen, so they take the same way as real ones.
'use strict';

(function site() {
  const program = document.body.dataset.program;  // "zgr", "typer" or none (the index)

  // After the program has started, so keeping the site never slows its start.
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch((err) => console.warn('offline copy:', err));
    navigator.serviceWorker.addEventListener('message', (e) => {
      if (e.data && e.data.updated) note('Загружена новая версия страницы: она начнёт работать после перезагрузки');
    });
  }
  if (!program) window.addEventListener('load', keepForOffline);
  else window.addEventListener('program-ready', keepForOffline, { once: true });

  function note(text) {
    const box = document.getElementById('notice');
    if (!box) return;
    const line = document.createElement('p');
    line.textContent = text;
    box.appendChild(line);
    box.hidden = false;
  }

  if (!program) return;
  const screen = document.getElementById(program === 'zgr' ? 'screen' : 'cells');
  const pad = document.getElementById('pad');
  const toggle = document.getElementById('pad-toggle');
  if (!screen || !pad || !toggle) return;

  // A key: its label, KeyboardEvent code and key, and what a screen reader says for it.
  const k = (label, code, key, name) => ({ label, code, key: key ?? label.toLowerCase(), name });
  const letter = (c) => k(c, /^[A-Z]$/.test(c) ? 'Key' + c : '', c.toLowerCase());
  const fKeys = [1, 2, 3, 4, 5].map((n) => k('F' + n, 'F' + n, 'F' + n));
  const digits = '123456789'.split('').map((d) => k(d, 'Digit' + d, d));
  const arrows = [
    [k('↖', 'Home', 'Home', 'Home'), k('↑', 'ArrowUp', 'ArrowUp', 'вверх'), k('↗', 'PageUp', 'PageUp', 'PgUp')],
    [k('←', 'ArrowLeft', 'ArrowLeft', 'влево'), k('Enter', 'Enter', 'Enter'), k('→', 'ArrowRight', 'ArrowRight', 'вправо')],
    [k('↙', 'End', 'End', 'End'), k('↓', 'ArrowDown', 'ArrowDown', 'вниз'), k('↘', 'PageDown', 'PageDown', 'PgDn')],
  ];
  const LAYOUTS = {
    zgr: [
      { keys: [k('Esc', 'Escape', 'Escape'), ...fKeys, k('Ctrl', 'ControlLeft', 'Control', 'Ctrl: цвет'), k('Alt', 'AltLeft', 'Alt', 'Alt: шаг')] },
      { keys: arrows.flat(), grid: 3 },
      { keys: [k('Пробел', 'Space', ' '), k('-', 'Minus', '-'), ...'PCXBORAVHYN'.split('').map(letter), k('⌫', 'Backspace', 'Backspace', 'Backspace')] },
      { keys: digits },
    ],
    typer: [
      { keys: [k('Рус/Лат', 'Tab', 'Tab'), k('Звук', 'Enter', 'Enter'), k('Пауза', 'Space', ' '),
        k('Выход', 'Escape', 'Escape'), letter('Y'), letter('N'), k('⌫', 'Backspace', 'Backspace', 'Backspace')] },
      { keys: 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'.split('').map(letter), set: 'latin' },
      { keys: Array.from({ length: 32 }, (_, i) => letter(String.fromCharCode(0x410 + i))), set: 'russian', hidden: true },
    ],
  };

  const send = (type, key, repeat) => screen.dispatchEvent(new KeyboardEvent(type, {
    code: key.code, key: key.key, repeat, bubbles: true, cancelable: true,
    ctrlKey: type === 'keydown' && key.code === 'ControlLeft', altKey: type === 'keydown' && key.code === 'AltLeft',
  }));
  // The game's letters on the pad are those it shows it asks for (Tab switches them).
  if (program === 'typer' && window.Module && Module.typerPage) {
    Module.typerPage.onShow = () => {
      const set = window.typerLetterSet();
      pad.querySelectorAll('[data-set]').forEach((row) => { row.hidden = row.dataset.set !== set; });
    };
  }
  const tap = (key) => {
    send('keydown', key, false);
    send('keyup', key, false);
  };

  function button(key) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = key.label;
    if (key.name) b.setAttribute('aria-label', key.name);
    let timer = null;
    const release = () => {
      if (timer === null) return;
      clearTimeout(timer);
      timer = null;
      send('keyup', key, false);
    };
    // Held down, a key repeats as a real one does; the screen keeps the focus.
    b.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      if (timer !== null) return;
      send('keydown', key, false);
      const again = () => { send('keydown', key, true); timer = setTimeout(again, 60); };
      timer = setTimeout(again, 450);
    });
    ['pointerup', 'pointercancel', 'pointerleave'].forEach((t) => b.addEventListener(t, release));
    b.addEventListener('click', (e) => { if (e.detail === 0) tap(key); });  // Enter or Space on it
    return b;
  }

  // Built when first shown: a desktop page with a keyboard never pays for it.
  let built = false;
  function build() {
    if (built) return;
    built = true;
    for (const row of LAYOUTS[program]) {
      const line = document.createElement('div');
      line.className = row.grid ? 'pad-row pad-grid' : 'pad-row';
      if (row.set) line.dataset.set = row.set;
      line.hidden = !!row.hidden;
      row.keys.forEach((key) => line.appendChild(button(key)));
      pad.appendChild(line);
    }
    if (program === 'typer' && Module.typerPage.onShow) Module.typerPage.onShow();
    // Text (file names, letters on the picture) through the device's own keyboard.
    const typing = document.getElementById('pad-text');
    if (typing) {
      typing.addEventListener('beforeinput', (e) => {
        e.preventDefault();
        if (e.inputType === 'deleteContentBackward') tap(k('⌫', 'Backspace', 'Backspace'));
        else if (e.inputType === 'insertLineBreak') tap(k('Enter', 'Enter', 'Enter'));
        else for (const c of e.data || '') tap(/^[a-z]$/i.test(c) ? k(c, 'Key' + c.toUpperCase(), c)
          : /^\d$/.test(c) ? k(c, 'Digit' + c, c) : c === ' ' ? k(c, 'Space', ' ') : k(c, '', c));
      });
      typing.addEventListener('keydown', (e) => {
        if (e.key === 'Enter') { e.preventDefault(); tap(k('Enter', 'Enter', 'Enter')); }
      });
    }
  }

  const show = (on) => {
    if (on) build();
    pad.hidden = !on;
    toggle.setAttribute('aria-expanded', on ? 'true' : 'false');
  };
  toggle.addEventListener('click', () => show(pad.hidden));
  const touch = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
  show(touch);
  if (touch) {
    note(program === 'zgr'
      ? 'Редактор управляется с клавиатуры; без неё пользуйтесь экранными клавишами под экраном, а имена файлов и текст набирайте в поле «Текст»'
      : 'Тренажёр рассчитан на клавиатуру; без неё буквы можно нажимать на экранных клавишах под экраном');
  }
})();
