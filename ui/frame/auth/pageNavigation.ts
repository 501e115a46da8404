// Sends the whole page to another address (the provider's sign-in page on the web).
export const pageNavigation = {
  assign(url: string): void {
    window.location.assign(url);
  },
};
