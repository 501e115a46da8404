// The list pieces the record pages share.
export { PullToRefresh, type PullToRefreshProps } from './PullToRefresh';
export { ActionSheet, type ActionSheetItem, type ActionSheetProps } from './ActionSheet';
export { DataTableTheme, dataTableTheme, themedPaginator } from './DataTableTheme';
export { PULL_MAX_PX, PULL_RESISTANCE, PULL_THRESHOLD_PX, pullDistance } from './pullGesture';
