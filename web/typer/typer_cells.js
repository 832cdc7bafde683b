// The game's 80x25 cells on the page's canvas, run inside the compiled module. Every cell is a
// whole number of device pixels wide and high, so rows are even and no background reaches into
// the next row; the line, block and shade characters are drawn as shapes that fill their cells,
// so frames join and the «ЗАНТОР» banner is whole whatever fonts the machine has.
'use strict';

// CGA's 16 text colours.
const TYPER_COLOURS = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500',
  '#aaaaaa', '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];
// Single-line box characters: the arms each draws from the cell's middle (Up, Down, Left, Right).
const TYPER_LINES = { 179: 'UD', 180: 'UDL', 191: 'LD', 192: 'UR', 193: 'ULR', 194: 'DLR',
  195: 'UDR', 196: 'LR', 197: 'UDLR', 217: 'UL', 218: 'DR' };
// Shades: how many of every four dots are lit.
const TYPER_SHADES = { 176: 1, 177: 2, 178: 3 };
// Blocks: the part of the cell filled, as fractions [x, y, w, h].
const TYPER_BLOCKS = { 219: [0, 0, 1, 1], 220: [0, 0.5, 1, 0.5], 221: [0, 0, 0.5, 1],
  222: [0.5, 0, 0.5, 1], 223: [0, 0, 1, 0.5] };

const typerCells = {
  canvas: null,
  cw: 8, ch: 16,                   // a cell in device pixels
  drawn: null,                     // the cells as last drawn (null: draw them all)
  drawnCursor: [0, 0],
  patterns: new Map(),
  last: null,                      // the last cells asked for, to draw again after a resize

  // The largest 4:3 screen the window has room for, never below 320x240 CSS pixels.
  fit() {
    const canvas = this.canvas, stage = document.getElementById('stage');
    if (!canvas || !stage) return;
    const dpr = window.devicePixelRatio || 1;
    const full = document.fullscreenElement === stage;
    const room = full ? [window.innerWidth, window.innerHeight]
      : [document.documentElement.clientWidth - 32, window.innerHeight - 110];
    const height = Math.min(room[0] * 3 / 4, room[1]) * dpr;
    this.ch = Math.max(Math.floor(height / 25), Math.ceil(240 * dpr / 25));
    this.cw = Math.max(Math.round(this.ch * 5 / 12), Math.ceil(4 * dpr));
    canvas.width = 80 * this.cw;
    canvas.height = 25 * this.ch;
    canvas.style.width = 80 * this.cw / dpr + 'px';
    canvas.style.height = 25 * this.ch / dpr + 'px';
    // Centred in the window, but never past its left edge (a narrow window scrolls).
    if (full) stage.style.marginLeft = '';
    else {
      const column = stage.parentElement.getBoundingClientRect().left + window.scrollX + 16;
      const left = Math.max(16, (document.documentElement.clientWidth - 80 * this.cw / dpr) / 2);
      stage.style.marginLeft = left - column + 'px';
    }
    this.patterns.clear();
    this.drawn = null;
    if (this.last) this.draw(...this.last);
  },

  // Draws the cells that changed since the last call, and the cursor.
  draw(cells, glyphs, column, row) {
    if (!this.last) { this.last = [cells, glyphs, column, row]; this.fit(); return; }
    this.last = [cells, glyphs, column, row];
    const ctx = this.canvas.getContext('2d');
    const fresh = !this.drawn;
    if (fresh) this.drawn = new Uint8Array(4000);
    ctx.font = `${Math.round(this.ch * 0.8)}px "DejaVu Sans Mono", "Liberation Mono", monospace`;
    ctx.textBaseline = 'middle';
    ctx.textAlign = 'center';
    const [oldColumn, oldRow] = this.drawnCursor;
    for (let i = 0; i < 2000; ++i) {
      const moved = (i === (oldRow - 1) * 80 + oldColumn - 1) || (i === (row - 1) * 80 + column - 1);
      if (!fresh && !moved && cells[2 * i] === this.drawn[2 * i] && cells[2 * i + 1] === this.drawn[2 * i + 1]) continue;
      this.cell(ctx, i % 80, Math.floor(i / 80), cells[2 * i], cells[2 * i + 1], glyphs);
    }
    this.drawn.set(cells);
    this.drawnCursor = [column, row];
    // A steady bar at the foot of the cursor's cell, in the cell's colour.
    if (column >= 1 && column <= 80 && row >= 1 && row <= 25) {
      const bar = Math.max(1, Math.round(this.ch * 0.14));
      ctx.fillStyle = TYPER_COLOURS[cells[2 * ((row - 1) * 80 + column - 1) + 1] & 15];
      ctx.fillRect((column - 1) * this.cw, row * this.ch - bar, this.cw, bar);
    }
  },

  cell(ctx, c, r, code, attr, glyphs) {
    const { cw, ch } = this;
    const x = c * cw, y = r * ch;
    const fg = TYPER_COLOURS[attr & 15], bg = TYPER_COLOURS[(attr >> 4) & 7];
    ctx.fillStyle = bg;
    ctx.fillRect(x, y, cw, ch);
    ctx.fillStyle = fg;
    if (code in TYPER_SHADES) {
      ctx.fillStyle = this.shade(ctx, TYPER_SHADES[code], fg, bg);
      ctx.fillRect(x, y, cw, ch);
    } else if (code in TYPER_BLOCKS) {
      const [bx, by, bw, bh] = TYPER_BLOCKS[code];
      ctx.fillRect(x + Math.round(bx * cw), y + Math.round(by * ch), Math.round(bw * cw), Math.round(bh * ch));
    } else if (code in TYPER_LINES) {
      const arms = TYPER_LINES[code];
      const tx = Math.max(1, Math.round(cw / 8)), ty = Math.max(1, Math.round(ch / 16));
      const mx = x + Math.floor((cw - tx) / 2), my = y + Math.floor((ch - ty) / 2);
      if (arms.includes('U')) ctx.fillRect(mx, y, tx, my - y + ty);
      if (arms.includes('D')) ctx.fillRect(mx, my, tx, y + ch - my);
      if (arms.includes('L')) ctx.fillRect(x, my, mx - x + tx, ty);
      if (arms.includes('R')) ctx.fillRect(mx, my, x + cw - mx, ty);
    } else if (glyphs[code].trim()) {
      ctx.save();
      ctx.beginPath();
      ctx.rect(x, y, cw, ch);
      ctx.clip();
      ctx.fillText(glyphs[code], x + cw / 2, y + ch / 2, cw);
      ctx.restore();
    }
  },

  // A dot pattern anchored to the canvas, so shaded cells join into one surface.
  shade(ctx, lit, fg, bg) {
    const key = `${lit} ${fg} ${bg}`;
    let pattern = this.patterns.get(key);
    if (pattern) return pattern;
    const dot = Math.max(1, Math.round(this.cw / 4));
    const tile = document.createElement('canvas');
    tile.width = tile.height = 2 * dot;
    const t = tile.getContext('2d');
    t.fillStyle = bg;
    t.fillRect(0, 0, 2 * dot, 2 * dot);
    t.fillStyle = fg;
    [[0, 0], [1, 1], [1, 0], [0, 1]].slice(0, lit === 1 ? 1 : lit === 2 ? 2 : 3)
      .forEach(([dx, dy]) => t.fillRect(dx * dot, dy * dot, dot, dot));
    pattern = ctx.createPattern(tile, 'repeat');
    this.patterns.set(key, pattern);
    return pattern;
  },
};
