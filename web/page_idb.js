// What the page's two databases on the device (its versions, its quest library) share: a request's result as a
// promise, which fails with the request's error.
function idbResult(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}
