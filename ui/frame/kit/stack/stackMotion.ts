// Motion constants and the per-layer styles of the screen stack.
import type { ValueAnimationTransition } from 'motion';

export const IOS_PUSH: ValueAnimationTransition<number> = { type: 'spring', stiffness: 320, damping: 34, mass: 0.9 };
export const IOS_POP: ValueAnimationTransition<number> = { type: 'spring', stiffness: 420, damping: 40 };
export const ANDROID_PUSH: ValueAnimationTransition<number> = { type: 'tween', duration: 0.3, ease: [0.05, 0.7, 0.1, 1] };
export const ANDROID_POP: ValueAnimationTransition<number> = { type: 'tween', duration: 0.25, ease: [0.3, 0, 0.8, 0.15] };

export const TOP_SHADOW = '-10px 0 28px rgba(0,0,0,0.22)';
export const ANDROID_SHIFT_PX = 30;

export interface LayerLook {
  transform: string;
  opacity: string;
  boxShadow: string;
  /** Opacity of the black veil over the layer (0 for none). */
  veil: number;
}

/** The top layer at `offset` px from the left of an area `width` px wide. */
export function topLayerLook(offset: number, width: number, android: boolean): LayerLook {
  const progress = width > 0 ? offset / width : 0;
  if (android) {
    return { transform: `translateX(${progress * ANDROID_SHIFT_PX}px)`, opacity: String(1 - progress), boxShadow: 'none', veil: 0 };
  }
  return { transform: `translateX(${offset}px)`, opacity: '1', boxShadow: TOP_SHADOW, veil: 0 };
}

/** The layer beneath the top one. */
export function belowLayerLook(offset: number, width: number, android: boolean): LayerLook {
  const progress = width > 0 ? offset / width : 0;
  if (android) {
    return { transform: `translateX(${-ANDROID_SHIFT_PX * (1 - progress)}px)`, opacity: String(progress), boxShadow: 'none', veil: 0 };
  }
  return { transform: `translateX(${-0.25 * (width - offset)}px)`, opacity: '1', boxShadow: 'none', veil: 0.18 * (1 - progress) };
}
