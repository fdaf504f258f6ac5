// Added to the module's own JavaScript, so that it is minified with it: hands a file's bytes to the module's
// in-memory file system without a copy (the page no longer touches them). Throws when the file cannot be made.
Module["putFile"] = function (path, bytes) {
  FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
  FS.writeFile(path, bytes, { canOwn: true });
};
