/*
 * Registers a small server module with the engine and runs scripts through it, one request at a
 * time on each thread. engine_start comes first, on the main thread; each request thread then
 * attaches, sets its sink and gate, runs requests and detaches before engine_stop. The engine's
 * callbacks get no host object passed in, so they find their sink, gate and request numbers in
 * thread-local variables.
 */
#include "threaded_sapi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include "php.h"
#include "php_main.h"
#include "php_variables.h"
#include "SAPI.h"
#include "TSRM.h"
#include "zend_signal.h"
#include "zend_stream.h"
}

namespace {

thread_local engine_sink* current_sink = nullptr;
thread_local thread_gate* current_gate = nullptr;
thread_local int current_thread = 0;
thread_local int current_request = 0;
thread_local int current_phase = 0;

// The engine keeps a pointer to the ini text until it shuts down.
char* ini_text = nullptr;

// Reports the full length even without a sink, so that dropped output does not look like a failed
// write to the engine.
size_t write_output(const char* text, size_t length) {
    if (current_sink != nullptr) {
        current_sink->output.append(text, length);
    }
    return length;
}

void write_log(const char* message, int) {
    if (current_sink != nullptr) {
        tally_log_line(current_sink->tally, message);
    } else {
        std::fputs("engine log without a sink: ", stdout);
        std::puts(message);
    }
}

void register_variables(zval* track_vars) {
    php_register_variable("QZ_THREAD", std::to_string(current_thread).c_str(), track_vars);
    php_register_variable("QZ_REQUEST", std::to_string(current_request).c_str(), track_vars);
    php_register_variable("QZ_PHASE", std::to_string(current_phase).c_str(), track_vars);
}

void send_no_header(sapi_header_struct*, void*) {}

ZEND_BEGIN_ARG_INFO_EX(arginfo_qz_host_gate, 0, 0, 0)
ZEND_END_ARG_INFO()

PHP_FUNCTION(qz_host_gate) {
    ZEND_PARSE_PARAMETERS_NONE();
    if (current_gate == nullptr) {
        RETURN_FALSE;
    }
    gate_pass(*current_gate);
    RETURN_TRUE;
}

// clang-format off
const zend_function_entry host_functions[] = {
    ZEND_FE(qz_host_gate, arginfo_qz_host_gate)
    ZEND_FE_END
};
// clang-format on

int start_module(sapi_module_struct* module) {
    return php_module_startup(module, nullptr) == SUCCESS ? SUCCESS : FAILURE;
}

sapi_module_struct host_module;

void describe_module() {
    // Callbacks not set below stay null, and a second engine_start begins with a blank module
    // again.
    std::memset(&host_module, 0, sizeof host_module);
    host_module.name = const_cast<char*>("qz-threaded-host");
    host_module.pretty_name = const_cast<char*>("qzgettext threaded test host");
    host_module.startup = start_module;
    host_module.shutdown = php_module_shutdown_wrapper;
    host_module.ub_write = write_output;
    host_module.sapi_error = php_error;
    host_module.send_header = send_no_header;
    host_module.register_server_variables = register_variables;
    host_module.log_message = write_log;
    host_module.additional_functions = host_functions;
}

// The script, inside the engine's bailout frame. No object with a
// destructor may live here: a bailout leaves by longjmp.
bool execute_script(const char* script) {
    // Volatile because it may change between the setjmp in zend_try and a longjmp back to it; a
    // plain local could then hold an indeterminate value. After a bailout it is still false.
    volatile bool ran = false;
    zend_file_handle file;
    zend_stream_init_filename(&file, script);
    file.primary_script = 1;
    // clang-format off
    zend_try {
        ran = php_execute_script(&file);
    } zend_end_try();
    // clang-format on
    zend_destroy_file_handle(&file);
    return ran;
}

}  // namespace

void engine_set_sink(engine_sink* sink) { current_sink = sink; }

void engine_set_gate(thread_gate* gate) { current_gate = gate; }

int engine_start(const std::string& ini_entries) {
    describe_module();
    // The resource manager comes first, since the later steps keep their globals in it.
    if (!php_tsrm_startup()) {
        return -1;
    }
    zend_signal_startup();
    sapi_startup(&host_module);
    // sapi_startup clears the ini text; the engine takes it at start.
    ini_text = strdup(ini_entries.c_str());
    host_module.ini_entries = ini_text;
    host_module.php_ini_ignore = 1;
    if (host_module.startup(&host_module) != SUCCESS) {
        return -1;
    }
    return 0;
}

void engine_stop() {
    // Takes things down in the reverse order of engine_start. The ini text goes last, when nothing
    // in the engine can read it any more.
    php_module_shutdown();
    sapi_shutdown();
    tsrm_shutdown();
    std::free(ini_text);
    ini_text = nullptr;
}

// Creates the calling thread's copy of the engine's globals if it has none yet; requests on this
// thread work on that copy.
void engine_thread_attach() { ts_resource(0); }

void engine_thread_detach() { ts_free_thread(); }

int engine_run_empty_request() {
    const int status = php_request_startup() == FAILURE ? -1 : 0;
    // Runs even when the start failed, to clear away what the start had already set up.
    php_request_shutdown(nullptr);
    return status;
}

int engine_run_request(const char* script, int thread, int request, int phase, bool leak_canary) {
    // Set before the request starts, because register_variables reads them whenever the engine
    // fills $_SERVER.
    current_thread = thread;
    current_request = request;
    current_phase = phase;
    // Keeps php_execute_script from changing to the script's directory, so relative paths do not
    // depend on where the script lies.
    SG(options) |= SAPI_OPTION_NO_CHDIR;
    if (php_request_startup() == FAILURE) {
        php_request_shutdown(nullptr);
        return -1;
    }
    // With the headers marked as sent and suppressed, the sink's output holds only what the script
    // printed.
    SG(headers_sent) = 1;
    SG(request_info).no_headers = 1;
    const bool ran = execute_script(script);
    if (leak_canary) {
        // Allocated after the script but before the request's end, so the block belongs to this
        // request.
        emalloc(24);
    }
    php_request_shutdown(nullptr);
    return ran ? 0 : -1;
}
