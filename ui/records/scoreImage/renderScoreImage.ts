// Draws the score as a battery picture: a 400 × 700 panel rendered at scale 2 (800 × 1400 PNG).
import { imageBandFor, type ImageBand } from './scoreImageBands';

export const PANEL = { width: 400, height: 700 } as const;
export const IMAGE_SCALE = 2;

const GAP = 20;
const TERMINAL = { width: 60, height: 14, radius: 6 };
const BODY = { width: 200, height: 380, radius: 16, border: 2 };
const INNER_RADIUS = 14;
const LABEL_ROW_HEIGHT = 21;
const DOT = 10;
const DOT_GAP = 8;
const FONT = 'Arial';

/** Percent of the battery filled: the score capped at 100, nothing at 0 or below. */
export function imageFillLevel(score: number): number {
  if (!Number.isFinite(score) || score <= 0) return 0;
  return Math.min(score, 100);
}

function roundedRect(ctx: CanvasRenderingContext2D, x: number, y: number, w: number, h: number, radii: number[]): void {
  ctx.beginPath();
  ctx.roundRect(x, y, w, h, radii);
}

function rgba([r, g, b]: [number, number, number], alpha: number): string {
  return `rgba(${r}, ${g}, ${b}, ${alpha})`;
}

function drawPanel(ctx: CanvasRenderingContext2D, score: number, band: ImageBand): void {
  const { width, height } = PANEL;
  ctx.fillStyle = '#000000';
  ctx.fillRect(0, 0, width, height);

  // A centred column: terminal, body, label row, 20 px apart.
  const columnHeight = TERMINAL.height + GAP + BODY.height + GAP + LABEL_ROW_HEIGHT;
  const top = (height - columnHeight) / 2;
  const terminalY = top;
  const bodyY = terminalY + TERMINAL.height + GAP;
  const labelY = bodyY + BODY.height + GAP;
  const bodyX = (width - BODY.width) / 2;

  ctx.fillStyle = 'rgba(255, 255, 255, 0.2)';
  roundedRect(ctx, (width - TERMINAL.width) / 2, terminalY, TERMINAL.width, TERMINAL.height, [TERMINAL.radius, TERMINAL.radius, 0, 0]);
  ctx.fill();

  // Body: translucent inside, clipped, with the fill rising from the bottom.
  const innerX = bodyX + BODY.border;
  const innerY = bodyY + BODY.border;
  const innerW = BODY.width - 2 * BODY.border;
  const innerH = BODY.height - 2 * BODY.border;
  ctx.save();
  roundedRect(ctx, innerX, innerY, innerW, innerH, [INNER_RADIUS]);
  ctx.clip();
  ctx.fillStyle = 'rgba(255, 255, 255, 0.08)';
  ctx.fillRect(innerX, innerY, innerW, innerH);

  const level = imageFillLevel(score);
  if (level > 0) {
    const fillH = (innerH * level) / 100;
    const fillY = innerY + innerH - fillH;
    const gradient = ctx.createLinearGradient(0, fillY, 0, fillY + fillH);
    gradient.addColorStop(0, band.color);
    gradient.addColorStop(1, `${band.color}66`);
    ctx.fillStyle = gradient;
    roundedRect(ctx, innerX, fillY, innerW, fillH, [0, 0, INNER_RADIUS, INNER_RADIUS]);
    ctx.fill();

    const centreX = innerX + innerW / 2;
    const bottom = innerY + innerH;
    const glow = ctx.createRadialGradient(centreX, bottom, 0, centreX, bottom, Math.max(innerW / 2, fillH));
    glow.addColorStop(0, rgba(band.glow, 0.3));
    glow.addColorStop(1, rgba(band.glow, 0));
    ctx.filter = 'blur(12px)';
    ctx.fillStyle = glow;
    ctx.fillRect(innerX, fillY, innerW, fillH);
    ctx.filter = 'none';
  }
  ctx.restore();

  ctx.strokeStyle = 'rgba(255, 255, 255, 0.2)';
  ctx.lineWidth = BODY.border;
  roundedRect(ctx, bodyX + BODY.border / 2, bodyY + BODY.border / 2, BODY.width - BODY.border, BODY.height - BODY.border, [BODY.radius - BODY.border / 2]);
  ctx.stroke();

  // The rounded score, centred over the body.
  ctx.save();
  ctx.font = `bold 40px ${FONT}`;
  ctx.fillStyle = '#ffffff';
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.shadowColor = 'rgba(0, 0, 0, 0.6)';
  ctx.shadowOffsetY = 2;
  ctx.shadowBlur = 8;
  ctx.fillText(`${Math.round(score)}%`, width / 2, bodyY + BODY.height / 2);
  ctx.restore();

  // Dot and label, centred as one row.
  ctx.save();
  ctx.font = `bold 18px ${FONT}`;
  ctx.letterSpacing = '0.5px';
  const labelWidth = ctx.measureText(band.label).width;
  const rowWidth = DOT + DOT_GAP + labelWidth;
  const rowX = (width - rowWidth) / 2;
  const rowMid = labelY + LABEL_ROW_HEIGHT / 2;
  ctx.shadowColor = `${band.color}88`;
  ctx.shadowBlur = 10;
  ctx.fillStyle = band.color;
  ctx.beginPath();
  ctx.arc(rowX + DOT / 2, rowMid, DOT / 2, 0, Math.PI * 2);
  ctx.fill();
  ctx.shadowColor = 'transparent';
  ctx.shadowBlur = 0;
  ctx.textBaseline = 'middle';
  ctx.textAlign = 'left';
  ctx.fillText(band.label, rowX + DOT + DOT_GAP, rowMid);
  ctx.restore();
}

/** The picture of a score as a PNG data URL. */
export async function renderScoreImage(score: number): Promise<string> {
  const canvas = document.createElement('canvas');
  canvas.width = PANEL.width * IMAGE_SCALE;
  canvas.height = PANEL.height * IMAGE_SCALE;
  canvas.style.position = 'absolute';
  canvas.style.left = '-9999px';
  canvas.style.top = '0';
  document.body.appendChild(canvas);
  try {
    const ctx = canvas.getContext('2d');
    if (!ctx) throw new Error('2D canvas is not available');
    ctx.scale(IMAGE_SCALE, IMAGE_SCALE);
    drawPanel(ctx, score, imageBandFor(score));
    const url = canvas.toDataURL('image/png');
    if (!url.startsWith('data:image/png;base64,')) throw new Error('canvas did not produce a PNG');
    return url;
  } catch (error) {
    console.error('Error generating battery image:', error);
    throw error;
  } finally {
    canvas.remove();
  }
}
