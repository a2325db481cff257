// longhand._longhand: the C++ core as a CPython extension.
//
// Written against the limited API of CPython 3.9 (one abi3 build for every
// later version), so it does without the buffer protocol and vectorcall: a
// bytes-like object other than bytes is copied into bytes first.
#define PY_SSIZE_T_CLEAN
#ifndef Py_LIMITED_API
#define Py_LIMITED_API 0x03090000
#endif
#include <Python.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>
#include <string_view>

#include <longhand/command.hpp>
#include <longhand/render.hpp>

#include "core/binding.hpp"

#ifndef LONGHAND_PACKAGE_VERSION
#error "LONGHAND_PACKAGE_VERSION is set by setup.py from the project's version"
#endif

namespace {

// Strong references made in PyInit__longhand and kept for the life of the process; raise_status
// only borrows them.
PyObject* output_limit_error = nullptr;
PyObject* width_too_small_error = nullptr;

// A text's bytes, kept alive by `owner` (a bytes object) while the GIL is
// released: bytes cannot change, unlike a bytearray or another buffer.
struct text_bytes {
    // Owned reference, null until get_text fills it. `view` points into this object's buffer, so
    // it must not be used after the struct is gone.
    PyObject* owner = nullptr;
    std::string_view view;
    // Set by get_text and read by get_repertoire to choose the default, so the text has to be
    // converted first.
    bool is_str = false;

    text_bytes() = default;
    // A copy would drop the same reference twice, once in each destructor.
    text_bytes(const text_bytes&) = delete;
    text_bytes& operator=(const text_bytes&) = delete;
    // Needs the GIL. That holds on every path, since render_into takes the GIL back before it
    // returns. A null owner, left by a failed conversion, is accepted.
    ~text_bytes() { Py_XDECREF(owner); }
};

// UTF-8 with each lone surrogate as U+FFFD, as a JavaScript TextEncoder
// writes it. "surrogatepass" encodes a surrogate as ED A0..BF xx, which no
// other code point gives, and U+FFFD takes the same three bytes.
PyObject* utf8_replacing_surrogates(PyObject* text) {
    PyObject* passed = PyUnicode_AsEncodedString(text, "utf-8", "surrogatepass");
    if (passed == nullptr) return nullptr;
    const Py_ssize_t size = PyBytes_Size(passed);
    // A null source gives uninitialised bytes of that size, which may be written as long as nobody
    // else holds the object. The size is already exact, since each replacement is three bytes for
    // three.
    PyObject* fresh = PyBytes_FromStringAndSize(nullptr, size);
    if (fresh == nullptr) {
        Py_DECREF(passed);
        return nullptr;
    }
    const auto* from = reinterpret_cast<const unsigned char*>(PyBytes_AsString(passed));
    auto* to = reinterpret_cast<unsigned char*>(PyBytes_AsString(fresh));
    for (Py_ssize_t i = 0; i < size;) {
        // ED can only be a lead byte here, as continuation bytes are 80..BF, so the test cannot
        // match inside a character. ED with a second byte below A0 is an ordinary character, such
        // as U+D55C (ED 95 9C), and is copied by the other branch.
        if (from[i] == 0xED && i + 2 < size && from[i + 1] >= 0xA0) {
            to[i] = 0xEF;
            to[i + 1] = 0xBF;
            to[i + 2] = 0xBD;
            i += 3;
        } else {
            to[i] = from[i];
            ++i;
        }
    }
    Py_DECREF(passed);
    return fresh;
}

// TypeError: "longhand: <what> must be <expected>, not <type name>".
void type_error(std::string_view what, const char* expected, PyObject* value) {
    PyObject* name = PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(value)), "__name__");
    if (name == nullptr) return;
    PyObject* subject = PyUnicode_FromStringAndSize(what.data(), static_cast<Py_ssize_t>(what.size()));
    if (subject != nullptr) PyErr_Format(PyExc_TypeError, "longhand: %U must be %s, not %U", subject, expected, name);
    Py_XDECREF(subject);
    Py_DECREF(name);
}

// Each branch leaves a new reference in out.owner or null with an exception set, so one check
// after the branches serves them all. False always means that an exception is pending.
bool get_text(PyObject* value, text_bytes& out) {
    if (PyUnicode_Check(value)) {
        out.is_str = true;
        // Strict encoding is tried first, and only an encoding error leads to the slower
        // replacement; a MemoryError passes through to the null check below.
        out.owner = PyUnicode_AsUTF8String(value);
        if (out.owner == nullptr && PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) {
            PyErr_Clear();
            out.owner = utf8_replacing_surrogates(value);
        }
    } else if (PyBytes_Check(value)) {
        // Bytes are immutable, so they are shared rather than copied; the extra reference balances
        // the one the destructor drops.
        Py_INCREF(value);
        out.owner = value;
    } else if (PyByteArray_Check(value)) {
        // Copied while the GIL is held, so that another thread changing the bytearray later cannot
        // alter the text being rendered.
        out.owner = PyBytes_FromStringAndSize(PyByteArray_AsString(value), PyByteArray_Size(value));
    } else {
        // A memoryview accepts whatever offers a buffer. Only its TypeError is reworded to name
        // the text; other failures reach the caller unchanged.
        PyObject* view = PyMemoryView_FromObject(value);
        if (view == nullptr) {
            if (PyErr_ExceptionMatches(PyExc_TypeError)) {
                PyErr_Clear();
                type_error("the text", "a str or a bytes-like object", value);
            }
            return false;
        }
        out.owner = PyBytes_FromObject(view);
        Py_DECREF(view);
    }
    if (out.owner == nullptr) return false;
    char* data = nullptr;
    Py_ssize_t size = 0;
    // Asking for the size also permits null bytes inside the text; without it Python would refuse
    // them.
    if (PyBytes_AsStringAndSize(out.owner, &data, &size) != 0) return false;
    out.view = {data, static_cast<std::size_t>(size)};
    return true;
}

// The core's message for `write` (a function of out and size that returns
// the length it needs, as the core's message functions are), after
// "longhand: ", as a str; null with an exception set when memory ran out.
template <typename Write>
PyObject* core_message(Write&& write) {
    constexpr std::string_view prefix = "longhand: ";
    const std::size_t n = write(nullptr, 0);
    auto* buffer = static_cast<char*>(PyMem_Malloc(prefix.size() + n));
    if (buffer == nullptr) return PyErr_NoMemory();
    std::copy(prefix.begin(), prefix.end(), buffer);
    write(buffer + prefix.size(), n);
    PyObject* message = PyUnicode_DecodeUTF8(buffer, static_cast<Py_ssize_t>(prefix.size() + n), "replace");
    PyMem_Free(buffer);
    return message;
}

// Raises `type` with the core's message for `write`, as core_message makes it.
template <typename Write>
bool raise_core(PyObject* type, Write&& write) {
    PyObject* message = core_message(write);
    if (message == nullptr) return false;
    PyErr_SetObject(type, message);
    Py_DECREF(message);
    return false;
}

// repr(value) as UTF-8 bytes, or null with an exception set.
PyObject* repr_bytes(PyObject* value) {
    PyObject* repr = PyObject_Repr(value);
    if (repr == nullptr) return nullptr;
    PyObject* bytes = PyUnicode_AsEncodedString(repr, "utf-8", "backslashreplace");
    Py_DECREF(repr);
    return bytes;
}

std::string_view view_of(PyObject* bytes) {
    char* data = nullptr;
    Py_ssize_t size = 0;
    if (PyBytes_AsStringAndSize(bytes, &data, &size) != 0) return {};
    return {data, static_cast<std::size_t>(size)};
}

// ValueError with the core's refusal of `value` for setting `k`.
bool refuse(longhand::binding::setting k, PyObject* value) {
    PyObject* shown = repr_bytes(value);
    if (shown == nullptr) return false;
    const std::string_view v = view_of(shown);
    raise_core(PyExc_ValueError, [&](char* out, std::size_t size) {
        return longhand::binding::refusal(k, v, longhand::binding::python, out, size);
    });
    Py_DECREF(shown);
    return false;
}

// An int, as the core's whole number. A bool is refused: True as a letter
// spacing is far more likely a slip than a wish for 1.
bool get_whole(PyObject* value, std::string_view name, longhand::binding::whole& out) {
    if (PyBool_Check(value) || !PyIndex_Check(value)) {
        type_error(name, "an int", value);
        return false;
    }
    PyObject* number = PyNumber_Index(value);
    if (number == nullptr) return false;
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(number, &overflow);
    bool ok = !(n == -1 && overflow == 0 && PyErr_Occurred());
    if (ok && overflow == 0) {
        out.negative = n < 0;
        out.magnitude = n < 0 ? 0 - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    } else if (ok) {
        out.negative = overflow < 0;
        const unsigned long long u = overflow > 0 ? PyLong_AsUnsignedLongLong(number) : 0;
        out.beyond_64_bits = overflow < 0 || (u == static_cast<unsigned long long>(-1) && PyErr_Occurred());
        if (out.beyond_64_bits) {
            PyErr_Clear();
        } else {
            out.magnitude = u;
        }
    }
    Py_DECREF(number);
    return ok;
}

// One whole-number setting, checked by the core and stored in `s`; absent is
// the default.
bool get_setting(PyObject* value, longhand::binding::setting k, longhand::settings& s) {
    if (value == nullptr) return true;
    longhand::binding::whole w;
    if (!get_whole(value, longhand::binding::name_of(k, longhand::binding::python), w)) return false;
    if (!longhand::binding::accepts(k, w, longhand::binding::python)) return refuse(k, value);
    longhand::binding::store(k, w.magnitude, s);
    return true;
}

// None: "full" for a str, "program" for bytes.
bool get_repertoire(PyObject* value, bool is_str, longhand::repertoire& out) {
    out = is_str ? longhand::repertoire::full : longhand::repertoire::program;
    if (value == nullptr || value == Py_None) return true;
    if (!PyUnicode_Check(value)) {
        type_error("repertoire", "'full', 'program' or None", value);
        return false;
    }
    PyObject* name = PyUnicode_AsUTF8String(value);
    if (name == nullptr) PyErr_Clear();  // a lone surrogate names no repertoire
    const bool found = name != nullptr && longhand::binding::find_repertoire(view_of(name), out);
    Py_XDECREF(name);
    return found || refuse(longhand::binding::setting::repertoire, value);
}

// None: no limit (the core's 0).
bool get_output_limit(PyObject* value, longhand::settings& s) {
    return value == nullptr || value == Py_None || get_setting(value, longhand::binding::setting::output_limit, s);
}

// Each thread renders into its own lettering, kept from call to call so that
// short texts cost no allocation, within the core's policy for kept memory.
longhand::lettering& thread_lettering() {
    // Built on a thread's first call and destroyed when the thread ends. As no other thread can
    // reach it, render_into may fill it without the GIL.
    static thread_local longhand::lettering rows;
    return rows;
}

// Whether a render is long enough to be worth letting other threads run: a
// rough count of the bytes its rows will take.
bool worth_releasing(std::size_t size, const longhand::settings& s) {
    // This test also bounds the product below: with at most 4096 bytes and two non-negative 32-bit
    // settings it stays far under 2^64.
    if (size > 4096) return true;
    // With spacing 1 and tail 1 a byte counts as 10, so 409 bytes (4090) keep the GIL and 410
    // (4100) release it. An empty text never releases it.
    const std::uint64_t per_byte = 8 + static_cast<std::uint64_t>(s.letter_spacing) + static_cast<std::uint64_t>(s.tail_length);
    return size * per_byte > 4096 || (size > 0 && s.tail_length > 4096);
}

// Runs `draw`, a render, with the GIL let go when the text is long.
template <typename Draw>
longhand::render_status drawn(std::size_t size, const longhand::settings& s, Draw&& draw) {
    if (!worth_releasing(size, s)) return draw();
    longhand::render_status status;
    Py_BEGIN_ALLOW_THREADS
    status = draw();
    Py_END_ALLOW_THREADS
    return status;
}

// Raises type(message) with the attribute `name` set to `value`; takes both
// references, either of which may be null when memory ran out.
PyObject* raise_with(PyObject* type, PyObject* message, const char* name, PyObject* value) {
    // The exception is built as an instance first, so that the attribute can be attached before it
    // is raised. `type` is borrowed.
    PyObject* error = message != nullptr && value != nullptr ? PyObject_CallFunctionObjArgs(type, message, nullptr)
                                                             : nullptr;
    if (error != nullptr && PyObject_SetAttrString(error, name, value) == 0) {
        // PyErr_SetObject takes references of its own, so all three can be dropped below. If a
        // step failed instead, its exception is kept, and MemoryError is set only when there is
        // none.
        PyErr_SetObject(type, error);
    } else if (!PyErr_Occurred()) {
        PyErr_NoMemory();
    }
    Py_XDECREF(error);
    Py_XDECREF(message);
    Py_XDECREF(value);
    return nullptr;
}

// The exception for a failed render of `text` with `s`, in the core's words.
PyObject* raise_status(longhand::render_status status, std::string_view text, const longhand::settings& s) {
    const auto write = [&](char* out, std::size_t size) {
        return longhand::binding::status_message(status, text, s, longhand::binding::python, out, size);
    };
    switch (status) {
        case longhand::render_status::ok:
            break;
        case longhand::render_status::out_of_memory:
            raise_core(PyExc_MemoryError, write);
            return nullptr;
        case longhand::render_status::invalid_settings:
            raise_core(PyExc_ValueError, write);
            return nullptr;
        case longhand::render_status::too_large:
            return raise_with(output_limit_error, core_message(write), "limit", PyLong_FromUnsignedLongLong(s.output_limit));
        case longhand::render_status::too_narrow:
            return raise_with(width_too_small_error, core_message(write), "width", PyLong_FromLong(s.width));
    }
    PyErr_SetString(PyExc_SystemError, "longhand: unknown render status");
    return nullptr;
}

// The keyword names are writable arrays because the parser takes char*, to which a string literal
// does not convert.
char text_key[] = "";
char letter_spacing_key[] = "letter_spacing";
char tail_length_key[] = "tail_length";
char repertoire_key[] = "repertoire";
char width_key[] = "width";
char output_limit_key[] = "output_limit";
// The order must match the format strings in render and render_input and the pointers render_with
// passes; the null ends the list.
char* render_keys[] = {text_key, letter_spacing_key, tail_length_key, repertoire_key, width_key, output_limit_key,
                       nullptr};
char* missing_keys[] = {text_key, repertoire_key, nullptr};

// True for a call with exactly one positional argument and nothing else, which can skip the
// parser. Any other shape, wrong ones included, goes to the parser, which raises the error.
bool no_keywords(PyObject* args, PyObject* kwargs) {
    return (kwargs == nullptr || PyDict_Size(kwargs) == 0) && PyTuple_Size(args) == 1;
}

PyObject* render_with(PyObject* args, PyObject* kwargs, longhand::layout l, const char* format) {
    PyObject* text = nullptr;
    PyObject* letter_spacing = nullptr;
    PyObject* tail_length = nullptr;
    PyObject* repertoire = nullptr;
    PyObject* width = nullptr;
    PyObject* output_limit = nullptr;
    if (no_keywords(args, kwargs)) {
        text = PyTuple_GetItem(args, 0);
    } else if (!PyArg_ParseTupleAndKeywords(args, kwargs, format, render_keys, &text, &letter_spacing, &tail_length,
                                            &repertoire, &width, &output_limit)) {
        return nullptr;
    }
    text_bytes bytes;
    longhand::settings s;
    using longhand::binding::setting;
    if (!get_text(text, bytes) || !get_setting(letter_spacing, setting::letter_spacing, s) ||
        !get_setting(tail_length, setting::tail_length, s) ||
        !get_repertoire(repertoire, bytes.is_str, s.repertoire) || !get_setting(width, setting::width, s) ||
        !get_output_limit(output_limit, s)) {
        return nullptr;
    }
    longhand::lettering& rows = thread_lettering();
    const longhand::render_status status =
        drawn(bytes.view.size(), s, [&] { return longhand::render_text(bytes.view, s, l, rows); });
    PyObject* result = nullptr;
    if (status == longhand::render_status::ok) {
        const std::string_view out = rows.text();
        // The rows are ASCII, so Latin-1 is the cheapest exact decoding. A str
        // is not tracked by the collector: making it runs no finalizer that
        // could render into the rows while they are read.
        result = PyUnicode_DecodeLatin1(out.data(), static_cast<Py_ssize_t>(out.size()), nullptr);
    } else {
        raise_status(status, bytes.view, s);
    }
    longhand::binding::settle(rows, status);
    return result;
}

// In the format, `|` starts the optional arguments, `$` makes them keyword-only, and the name
// after the colon appears in error messages. The five O's match the five settings.
PyObject* render(PyObject*, PyObject* args, PyObject* kwargs) {
    return render_with(args, kwargs, longhand::layout::message, "O|$OOOOO:render");
}

PyObject* render_input(PyObject*, PyObject* args, PyObject* kwargs) {
    return render_with(args, kwargs, longhand::layout::input, "O|$OOOOO:render_input");
}

PyObject* missing_characters(PyObject*, PyObject* args, PyObject* kwargs) {
    PyObject* text = nullptr;
    PyObject* repertoire = nullptr;
    if (no_keywords(args, kwargs)) {
        text = PyTuple_GetItem(args, 0);
    } else if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|$O:missing_characters", missing_keys, &text,
                                            &repertoire)) {
        return nullptr;
    }
    text_bytes bytes;
    longhand::settings s;
    if (!get_text(text, bytes) || !get_repertoire(repertoire, bytes.is_str, s.repertoire)) return nullptr;
    // The query draws the narrowest rows; the guess at its work is made with them.
    s.letter_spacing = 0;
    s.tail_length = 0;
    longhand::lettering& rows = thread_lettering();
    const longhand::render_status status = drawn(
        bytes.view.size(), s, [&] { return longhand::binding::missing_characters(bytes.view, s.repertoire, rows); });
    if (status != longhand::render_status::ok) {
        longhand::binding::settle(rows, status);
        return raise_status(status, bytes.view, s);
    }
    // The code points are copied out before the first Python object is made:
    // making a list can run the collector, and a finalizer may render into
    // this thread's lettering again or let it go.
    const std::u32string_view missing = rows.missing();
    const std::size_t count = missing.size();
    auto* copy = static_cast<char32_t*>(PyMem_Malloc(count == 0 ? 1 : count * sizeof(char32_t)));
    if (copy == nullptr) {
        longhand::binding::settle(rows, status);
        return PyErr_NoMemory();
    }
    std::copy(missing.begin(), missing.end(), copy);
    longhand::binding::settle(rows, status);
    PyObject* result = PyList_New(static_cast<Py_ssize_t>(count));
    for (std::size_t i = 0; result != nullptr && i < count; ++i) {
        PyObject* c = PyUnicode_FromOrdinal(static_cast<int>(copy[i]));
        if (c == nullptr) {
            Py_CLEAR(result);
        } else {
            PyList_SetItem(result, static_cast<Py_ssize_t>(i), c);  // steals c
        }
    }
    PyMem_Free(copy);
    return result;
}

// ---- the longhand-text command ---------------------------------------------
//
// An Engine holds the core's command engine; the front end in command.py
// parses the command line and moves bytes, and every rule of the command is
// the engine's. Every text it takes or gives is bytes, as the command line,
// the environment and the streams are.

struct engine_object {
    PyObject_HEAD
    longhand::command::engine* engine;
    // Set while the GIL is let go inside a call: another thread's call on the
    // same Engine meanwhile is refused rather than raced.
    bool busy;
};

engine_object* as_engine(PyObject* self) {
    auto* e = reinterpret_cast<engine_object*>(self);
    if (e->busy) {
        PyErr_SetString(PyExc_RuntimeError, "longhand: the Engine is in use by another thread");
        return nullptr;
    }
    return e;
}

bool get_bytes(PyObject* value, const char* what, std::string_view& out) {
    if (!PyBytes_Check(value)) {
        type_error(what, "bytes", value);
        return false;
    }
    char* data = nullptr;
    Py_ssize_t size = 0;
    if (PyBytes_AsStringAndSize(value, &data, &size) != 0) return false;
    out = {data, static_cast<std::size_t>(size)};
    return true;
}

PyObject* bytes_of(std::string_view s) {
    return PyBytes_FromStringAndSize(s.data(), static_cast<Py_ssize_t>(s.size()));
}

PyObject* engine_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    if (PyTuple_Size(args) != 0 || (kwargs != nullptr && PyDict_Size(kwargs) != 0)) {
        PyErr_SetString(PyExc_TypeError, "longhand: Engine() takes no arguments");
        return nullptr;
    }
    auto alloc = reinterpret_cast<allocfunc>(PyType_GetSlot(type, Py_tp_alloc));
    PyObject* self = alloc(type, 0);
    if (self == nullptr) return nullptr;
    auto* e = reinterpret_cast<engine_object*>(self);
    e->busy = false;
    e->engine = new (std::nothrow) longhand::command::engine();
    if (e->engine == nullptr) {
        Py_DECREF(self);
        return PyErr_NoMemory();
    }
    return self;
}

void engine_dealloc(PyObject* self) {
    auto* e = reinterpret_cast<engine_object*>(self);
    delete e->engine;
    PyTypeObject* type = Py_TYPE(self);
    auto release = reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free));
    release(self);
    Py_DECREF(type);
}

// The parser's reports: each takes the option as typed.
template <void (longhand::command::engine::*report)(std::string_view) noexcept>
PyObject* engine_report(PyObject* self, PyObject* arg) {
    engine_object* e = as_engine(self);
    std::string_view s;
    if (e == nullptr || !get_bytes(arg, "the option", s)) return nullptr;
    (e->engine->*report)(s);
    Py_RETURN_NONE;
}

PyObject* engine_set_option(PyObject* self, PyObject* args) {
    engine_object* e = as_engine(self);
    PyObject* name = nullptr;
    PyObject* value = nullptr;
    if (e == nullptr || !PyArg_ParseTuple(args, "OO:set_option", &name, &value)) return nullptr;
    std::string_view n;
    std::string_view v;
    if (!get_bytes(name, "the name", n) || !get_bytes(value, "the value", v)) return nullptr;
    return PyBool_FromLong(e->engine->set_option(n, v));
}

PyObject* engine_add_operand(PyObject* self, PyObject* arg) {
    engine_object* e = as_engine(self);
    std::string_view s;
    if (e == nullptr || !get_bytes(arg, "the operand", s)) return nullptr;
    e->engine->add_operand(s);
    Py_RETURN_NONE;
}

PyObject* engine_start(PyObject* self, PyObject* args) {
    engine_object* e = as_engine(self);
    long long columns = 0;
    PyObject* env = nullptr;
    if (e == nullptr || !PyArg_ParseTuple(args, "LO:start", &columns, &env)) return nullptr;
    std::string_view s;
    if (!get_bytes(env, "COLUMNS", s)) return nullptr;
    e->engine->start(columns, s);
    Py_RETURN_NONE;
}

// feed(data, offset): the engine reads data[offset:]; returns how many bytes
// it consumed.
PyObject* engine_feed(PyObject* self, PyObject* args) {
    engine_object* e = as_engine(self);
    PyObject* data = nullptr;
    Py_ssize_t offset = 0;
    if (e == nullptr || !PyArg_ParseTuple(args, "On:feed", &data, &offset)) return nullptr;
    std::string_view s;
    if (!get_bytes(data, "the input", s)) return nullptr;
    if (offset < 0 || static_cast<std::size_t>(offset) > s.size()) {
        PyErr_SetString(PyExc_ValueError, "longhand: offset out of range");
        return nullptr;
    }
    s.remove_prefix(static_cast<std::size_t>(offset));
    std::size_t used = 0;
    // `data` is bytes, which cannot change while the GIL is let go.
    e->busy = true;
    Py_BEGIN_ALLOW_THREADS
    used = e->engine->feed(s);
    Py_END_ALLOW_THREADS
    e->busy = false;
    return PyLong_FromSize_t(used);
}

PyObject* engine_finish(PyObject* self, PyObject*) {
    engine_object* e = as_engine(self);
    if (e == nullptr) return nullptr;
    e->busy = true;
    Py_BEGIN_ALLOW_THREADS
    e->engine->finish();
    Py_END_ALLOW_THREADS
    e->busy = false;
    Py_RETURN_NONE;
}

// take(): the bytes for standard output and standard error since the last
// take, as (out, err); the caller writes them.
PyObject* engine_take(PyObject* self, PyObject*) {
    engine_object* e = as_engine(self);
    if (e == nullptr) return nullptr;
    PyObject* out = bytes_of(e->engine->out());
    PyObject* err = out == nullptr ? nullptr : bytes_of(e->engine->err());
    PyObject* both = err == nullptr ? nullptr : PyTuple_Pack(2, out, err);
    Py_XDECREF(out);
    Py_XDECREF(err);
    if (both != nullptr) e->engine->take();
    return both;
}

PyObject* engine_fail(PyObject* self, PyObject* args) {
    engine_object* e = as_engine(self);
    PyObject* what = nullptr;
    PyObject* detail = nullptr;
    if (e == nullptr || !PyArg_ParseTuple(args, "OO:fail", &what, &detail)) return nullptr;
    std::string_view w;
    std::string_view d;
    if (!get_bytes(what, "what", w) || !get_bytes(detail, "the detail", d)) return nullptr;
    e->engine->fail(w, d);
    Py_RETURN_NONE;
}

template <bool (longhand::command::engine::*query)() const noexcept>
PyObject* engine_flag(PyObject* self, PyObject*) {
    engine_object* e = as_engine(self);
    if (e == nullptr) return nullptr;
    return PyBool_FromLong((e->engine->*query)());
}

PyObject* engine_exit_status(PyObject* self, PyObject*) {
    engine_object* e = as_engine(self);
    return e == nullptr ? nullptr : PyLong_FromLong(e->engine->exit_status());
}

PyObject* engine_width(PyObject* self, PyObject*) {
    engine_object* e = as_engine(self);
    return e == nullptr ? nullptr : PyLong_FromLong(e->engine->width());
}

PyObject* engine_operand_text(PyObject* self, PyObject*) {
    engine_object* e = as_engine(self);
    return e == nullptr ? nullptr : bytes_of(e->engine->operand_text());
}

template <typename F>
PyCFunction as_method(F f) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

PyMethodDef engine_methods[] = {
    {"set_option", as_method(engine_set_option), METH_VARARGS,
     "set_option(name, value) -> bool: one option by its long name, its value as typed (b'' for a flag)."},
    {"unknown_option", as_method(engine_report<&longhand::command::engine::unknown_option>), METH_O,
     "unknown_option(as_typed): an option the parser does not know."},
    {"missing_value", as_method(engine_report<&longhand::command::engine::missing_value>), METH_O,
     "missing_value(as_typed): an option given no value."},
    {"unexpected_value", as_method(engine_report<&longhand::command::engine::unexpected_value>), METH_O,
     "unexpected_value(as_typed): a flag given '=value'."},
    {"wants_help", as_method(engine_flag<&longhand::command::engine::wants_help>), METH_NOARGS, nullptr},
    {"wants_version", as_method(engine_flag<&longhand::command::engine::wants_version>), METH_NOARGS, nullptr},
    {"add_operand", as_method(engine_add_operand), METH_O, "add_operand(arg): a TEXT argument."},
    {"reads_standard_input", as_method(engine_flag<&longhand::command::engine::reads_standard_input>),
     METH_NOARGS, nullptr},
    {"start", as_method(engine_start), METH_VARARGS,
     "start(terminal_columns, columns_env): settles the width (0 and b'' when unknown)."},
    {"width", as_method(engine_width), METH_NOARGS, nullptr},
    {"feed", as_method(engine_feed), METH_VARARGS,
     "feed(data, offset) -> int: reads data[offset:], returns the bytes consumed."},
    {"operand_text", as_method(engine_operand_text), METH_NOARGS, nullptr},
    {"finish", as_method(engine_finish), METH_NOARGS, "finish(): the end of input."},
    {"take", as_method(engine_take), METH_NOARGS,
     "take() -> (out, err): the bytes for standard output and error since the last take."},
    {"stopped", as_method(engine_flag<&longhand::command::engine::stopped>), METH_NOARGS, nullptr},
    {"exit_status", as_method(engine_exit_status), METH_NOARGS, nullptr},
    {"fail", as_method(engine_fail), METH_VARARGS,
     "fail(what, detail): the front end's own failure, as 'longhand-text: WHAT: DETAIL'."},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot engine_slots[] = {
    {Py_tp_new, reinterpret_cast<void*>(engine_new)},
    {Py_tp_dealloc, reinterpret_cast<void*>(engine_dealloc)},
    {Py_tp_methods, engine_methods},
    {Py_tp_doc, const_cast<char*>("The longhand-text command's engine: see longhand.command.")},
    {0, nullptr},
};

PyType_Spec engine_spec = {
    "longhand.Engine",
    sizeof(engine_object),
    0,
    Py_TPFLAGS_DEFAULT,
    engine_slots,
};

// The options as (long name, short letter or '', takes a value), in order.
PyObject* command_options() {
    const std::size_t count = std::size(longhand::command::option_table);
    PyObject* table = PyTuple_New(static_cast<Py_ssize_t>(count));
    for (std::size_t i = 0; table != nullptr && i < count; ++i) {
        const longhand::command::option_info& o = longhand::command::option_table[i];
        const Py_ssize_t letters = o.letter == '\0' ? 0 : 1;
        PyObject* row = Py_BuildValue("(s#s#O)", o.name.data(), static_cast<Py_ssize_t>(o.name.size()), &o.letter,
                                      letters, o.takes_value ? Py_True : Py_False);
        if (row == nullptr) {
            Py_CLEAR(table);
        } else {
            PyTuple_SetItem(table, static_cast<Py_ssize_t>(i), row);  // steals row
        }
    }
    return table;
}

// The flags make Python pass args and kwargs, which the three-parameter functions need; the casts
// only fit them to the table's pointer type. The first line of each docstring, up to `--`, is what
// Python shows as the signature.
PyMethodDef methods[] = {
    {"render", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(render)), METH_VARARGS | METH_KEYWORDS,
     "render($module, text, /, *, letter_spacing=1, tail_length=1, repertoire=None, width=0, output_limit=None)\n"
     "--\n\n"
     "The text in joined-up handwriting: what `longhand -i letter_spacing\n"
     "-t tail_length \"text\"` prints, one block of six rows, each ending in\n"
     "a newline.\n\n"
     "text: a str (read as UTF-8, the full repertoire by default) or a\n"
     "  bytes-like object (its bytes, the program's repertoire by default).\n"
     "letter_spacing: extra columns between letters (the program's -i).\n"
     "tail_length: length of the '_' tail that ends each word (-t).\n"
     "repertoire: 'full', 'program', or None for the text's default.\n"
     "width: above 0, the widest a row may be: each line of the text is\n"
     "  wrapped into blocks that fit.\n"
     "output_limit: None, or the most bytes the result may take.\n\n"
     "Settings are ints from 0 to 2147483647 (output_limit: from 1).\n"
     "Raises TypeError for a value of the wrong type, ValueError for one out\n"
     "of range, OutputLimitError or WidthTooSmallError (both ValueError)\n"
     "and MemoryError."},
    {"render_input", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(render_input)),
     METH_VARARGS | METH_KEYWORDS,
     "render_input($module, text, /, *, letter_spacing=1, tail_length=1, repertoire=None, width=0, "
     "output_limit=None)\n"
     "--\n\n"
     "What `longhand -i letter_spacing -t tail_length` prints with the text\n"
     "on its standard input: one block of six rows per chunk, a chunk ending\n"
     "after a newline or after 254 bytes. An empty text gives ''.\n\n"
     "The arguments and errors are render's."},
    {"missing_characters", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(missing_characters)),
     METH_VARARGS | METH_KEYWORDS,
     "missing_characters($module, text, /, *, repertoire=None)\n"
     "--\n\n"
     "The characters of the text that have no glyph in the repertoire, each\n"
     "once, in the order they first appear, as a list of one-character\n"
     "strs. Controls such as newline and tab are not listed; an invalid\n"
     "UTF-8 sequence in bytes read with the full repertoire is listed as\n"
     "'\\ufffd'. The text is read as render_input reads it, in chunks."},
    {nullptr, nullptr, 0, nullptr},
};

// The size of -1 says that the module keeps its state in globals, here the two exception types,
// and so does not support sub-interpreters.
PyModuleDef module = {
    PyModuleDef_HEAD_INIT,
    "longhand._longhand",
    "The longhand renderer; use the longhand package.",
    -1,
    methods,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit__longhand() {
    PyObject* m = PyModule_Create(&module);
    if (m == nullptr) return nullptr;
    output_limit_error = PyErr_NewExceptionWithDoc(
        "longhand.OutputLimitError",
        "The result would take more bytes than output_limit; its limit attribute is output_limit.", PyExc_ValueError,
        nullptr);
    width_too_small_error = PyErr_NewExceptionWithDoc(
        "longhand.WidthTooSmallError",
        "A character of the text is wider than the width; its width attribute is the width.", PyExc_ValueError,
        nullptr);
    // The statics keep their own references; the module is given one more.
    const auto add = [m](const char* name, PyObject* value) {
        if (value == nullptr) return false;
        Py_INCREF(value);
        if (PyModule_AddObject(m, name, value) == 0) return true;
        Py_DECREF(value);
        return false;
    };
    PyObject* engine_type = PyType_FromSpec(&engine_spec);
    PyObject* options = command_options();
    const std::string_view help = longhand::command::help_text();
    const std::string_view version = longhand::command::version_text();
    const bool command_added = add("Engine", engine_type) && add("COMMAND_OPTIONS", options) &&
                               PyModule_AddObject(m, "COMMAND_HELP", bytes_of(help)) == 0 &&
                               PyModule_AddObject(m, "COMMAND_VERSION", bytes_of(version)) == 0;
    Py_XDECREF(engine_type);
    Py_XDECREF(options);
    if (!command_added || !add("OutputLimitError", output_limit_error) ||
        !add("WidthTooSmallError", width_too_small_error) ||
        PyModule_AddIntConstant(m, "MAX_SETTING", longhand::max_setting) != 0 ||
        PyModule_AddIntConstant(m, "MAX_CHUNK", static_cast<long>(longhand::max_chunk)) != 0 ||
        PyModule_AddStringConstant(m, "__version__", LONGHAND_PACKAGE_VERSION) != 0) {
        Py_CLEAR(output_limit_error);
        Py_CLEAR(width_too_small_error);
        Py_DECREF(m);
        return nullptr;
    }
    return m;
}
