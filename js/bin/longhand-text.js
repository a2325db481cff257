#!/usr/bin/env node
// longhand-text: the text people type, laid out for the terminal. The same
// command as the native longhand-text, on the same core.
import { main } from '../command.js';

process.exitCode = main(process.argv.slice(2), process.env);
