import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { RouterProvider } from 'react-router';
import { GlobalStylesheet } from './frame/kit/style/GlobalStylesheet';
import { createRouter } from './routes';

// The root's static start-up layer (index.html) is replaced by the layout's own on first render.
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <GlobalStylesheet />
    <RouterProvider router={createRouter()} />
  </StrictMode>,
);
