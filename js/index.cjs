// The CommonJS entry: require('longhand') gives the same module as import,
// ready at once, since the ES module compiles the WebAssembly synchronously.
// Node loads an ES module through require from 20.19 and 22.12 on; bundlers
// resolve the require themselves.
'use strict';

try {
  module.exports = require('./index.js');
} catch (error) {
  if (error && error.code === 'ERR_REQUIRE_ESM') {
    throw new Error("longhand: require('longhand') needs Node.js 20.19, 22.12 or later; import it on older versions", { cause: error });
  }
  throw error;
}
