/**
 * @fileoverview The names the page's main script takes from outside itself: the module's factory, which
 * sorvane-core.js declares. The build refuses any other name the main script uses without declaring it, such as a
 * step renamed in one file and still called by its old name in another.
 * @externs
 */
var SorvaneCore;
