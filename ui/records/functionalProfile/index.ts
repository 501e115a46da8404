// The functional profile wheel, for harnesses that draw it alone.
export { FunctionalProfileWheel, type FunctionalProfile } from './FunctionalProfileWheel';
