// Runs config.w32 as the Windows PHP SDK's configure would, with the SDK's
// functions standing in to record what it asks for, and prints one line per
// request: "option <kind> <name> <default>", "extension <name> <cflags>",
// "source <path>" (relative to the extension folder, with "/").
//   cscript //nologo config_w32_run.js <extension folder>

var FSO = new ActiveXObject("Scripting.FileSystemObject");
var global_object = this;
var configure_module_dirname = WScript.Arguments(0);
var recorded = [];

function relative(path) {
	var prefix = configure_module_dirname + "\\";
	var inside = path.substr(0, prefix.length) == prefix ? path.substr(prefix.length) : path;
	return inside.replace(/\\/g, "/");
}

function declare_option(kind, name, help, fallback) {
	var variable = "PHP_" + name.toUpperCase().replace(/-/g, "_");
	global_object[variable] = fallback;
	global_object[variable + "_SHARED"] = true;
	recorded.push("option " + kind + " " + name + " " + fallback);
}

function ARG_ENABLE(name, help, fallback) {
	declare_option("enable", name, help, fallback);
}

function ARG_WITH(name, help, fallback) {
	declare_option("with", name, help, fallback);
}

function ADD_SOURCES(folder, files, target) {
	var names = files.split(/\s+/);
	for (var i = 0; i < names.length; i++) {
		if (names[i] != "") {
			recorded.push("source " + relative(folder + "\\" + names[i]));
		}
	}
}

function EXTENSION(name, files, shared, cflags) {
	recorded.push("extension " + name + " " + cflags);
	ADD_SOURCES(configure_module_dirname, files, name);
}

function ERROR(message) {
	throw new Error(message);
}

function file_get_contents(path) {
	try {
		var file = FSO.OpenTextFile(path, 1);
		var text = file.AtEndOfStream ? "" : file.ReadAll();
		file.Close();
		return text;
	} catch (e) {
		return false;
	}
}

// cscript reports a script error with exit status 0: the status and the
// message are set here.
try {
	eval(file_get_contents(configure_module_dirname + "\\config.w32"));
	WScript.Echo(recorded.join("\n"));
} catch (e) {
	WScript.Echo("config.w32 failed: " + e.message);
	WScript.Quit(1);
}
