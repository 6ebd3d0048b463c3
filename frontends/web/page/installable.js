// The page as an installable web app: shows the version, and registers the
// service worker (service_worker.js) that keeps every file of the page, so
// that after one visit it opens and runs with no network. Where service
// workers are not offered (a file:// page, an old browser) the page works
// as before, online only.
(() => {
  const version = document.getElementById('version');
  if (version && typeof HANDRAIL_VERSION === 'string') {
    version.textContent = HANDRAIL_VERSION;
  }
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  const offline = () => document.body.setAttribute('data-offline', 'ready');
  navigator.serviceWorker.register('service_worker.js').then(
    () => navigator.serviceWorker.ready.then(offline),
    (error) => console.info(`the page will not work offline: ${error}`));
})();
