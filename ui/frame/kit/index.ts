// The presentation kit: style, controls, feedback services, gauge, keyboard and screen stack.
export { GlobalStylesheet } from './style/GlobalStylesheet';
export { THEME, ACCENT_SHADES, DOCUMENT_FONT, type ThemeVariable } from './style/theme';

export { AppButton, CancelButton, type AppButtonProps, type ButtonSeverity } from './controls/AppButton';
export { FormField, type FormFieldProps } from './controls/FormField';
export { SelectField, type SelectFieldProps } from './controls/SelectField';
export { SearchBox, type SearchBoxProps } from './controls/SearchBox';
export { DateInput, type DateInputProps } from './controls/DateInput';
export { WheelDatePicker, type WheelDatePickerProps } from './controls/WheelDatePicker';
export { MenuRow, type MenuRowProps } from './controls/MenuRow';
export type { FieldTheme } from './controls/FieldLabel';

export { SEVERITIES, type Severity } from './feedback/severity';
export { ToastProvider, useToast, DEFAULT_TOAST_MS, type ToastApi, type ToastRequest } from './feedback/ToastService';
export {
  MessageDialogProvider,
  useMessageDialog,
  type MessageButton,
  type MessageDialogApi,
  type MessageRequest,
} from './feedback/MessageDialog';
export { LoadingDialogProvider, useLoadingDialog, type LoadingDialogApi, type LoadingRequest } from './feedback/LoadingDialog';
export { LoadingIndicator, HeartPulseIcon } from './feedback/LoadingIndicator';
export { FeedbackProviders } from './feedback/FeedbackProviders';
export { addressNotOpenedText, useAddressOpener } from './feedback/useAddressOpener';

export { DeviceArt, type DeviceArtProps } from './art/DeviceArt';

export { scoreBandFor, SCORE_BANDS, type ScoreBand } from './gauge/scoreBand';
export { ReadinessGauge, type ReadinessGaugeProps } from './gauge/ReadinessGauge';
export { GAUGE_BODY, type GaugeSize } from './gauge/gaugeMath';

export * from './keyboard';

export { ScreenStack, useScreenOnTop, useScreenStack, useStackBack, type PushedScreen, type ScreenStackApi } from './stack/ScreenStack';
export { useFocusWhenOnTop } from './stack/useFocusWhenOnTop';
