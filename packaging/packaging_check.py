#!/usr/bin/env python3
"""Checks of the files that package the extension, one per command:

  windows-workflow  .github/workflows/windows.yml parses and drives the PHP
                    project's Windows extension builder as it expects, and
                    the builder finds in the repository what it needs:
                    config.w32 at composer.json's build path, the extension's
                    name, the configure option.
  changelog         CHANGELOG.md's newest release is the module's version.

  packaging_check.py <command> <repository root>
"""

import json
import re
import sys
from pathlib import Path

try:
    import yaml
except ImportError:
    raise SystemExit("PyYAML is missing (Debian: apt-get install python3-yaml)")

BUILDER = "php/php-windows-builder"


def read_composer(root):
    return json.loads((root / "composer.json").read_text(encoding="utf-8"))


def module_version(root):
    header = (root / "extension" / "php_qzgettext.h").read_text(encoding="utf-8")
    found = re.search(r'^#define PHP_QZGETTEXT_VERSION "([^"]+)"$', header, re.M)
    if not found:
        raise SystemExit("no PHP_QZGETTEXT_VERSION in extension/php_qzgettext.h")
    return found.group(1)


def steps_using(job, action):
    return [step for step in job.get("steps", []) if str(step.get("uses", "")).startswith(f"{BUILDER}/{action}@")]


def jobs_using(workflow, action):
    return {name: job for name, job in workflow.get("jobs", {}).items() if steps_using(job, action)}


def check_workflow(workflow):
    problems = []
    # YAML 1.1 reads the key "on" as true.
    triggers = workflow.get("on", workflow.get(True)) or {}
    if "release" not in triggers:
        problems.append("the workflow does not run on releases")
    if (workflow.get("permissions") or {}).get("contents") != "write":
        problems.append("the workflow may not write to releases (permissions: contents: write)")

    matrix_jobs = jobs_using(workflow, "extension-matrix")
    build_jobs = jobs_using(workflow, "extension")
    release_jobs = jobs_using(workflow, "release")
    for action, jobs in (("extension-matrix", matrix_jobs), ("extension", build_jobs), ("release", release_jobs)):
        if len(jobs) != 1:
            problems.append(f"{len(jobs)} jobs use {BUILDER}/{action}, expected one")
    if problems:
        return problems
    (matrix_name, matrix_job), = matrix_jobs.items()
    (build_name, build_job), = build_jobs.items()
    (release_name, release_job), = release_jobs.items()

    # The matrix: x64 only, thread-safe and not; the PHP versions from
    # composer.json's requirement, so no list of them here.
    matrix_step, = steps_using(matrix_job, "extension-matrix")
    inputs = matrix_step.get("with") or {}
    arches = [a.strip() for a in str(inputs.get("arch-list", "x64, x86")).split(",")]
    safety = sorted(t.strip() for t in str(inputs.get("ts-list", "nts, ts")).split(","))
    if arches != ["x64"]:
        problems.append(f"arch-list builds {arches}, expected x64 alone")
    if safety != ["nts", "ts"]:
        problems.append(f"ts-list builds {safety}, expected nts and ts")
    if "php-version-list" in inputs:
        problems.append("php-version-list given: the versions come from composer.json's require.php")
    output = f"steps.{matrix_step.get('id')}.outputs.matrix"
    if output not in str((matrix_job.get("outputs") or {}).get("matrix", "")):
        problems.append(f"job {matrix_name} does not hand on {output} as its output 'matrix'")

    # One build per matrix entry, each given the entry's version, arch and
    # thread safety, on the runner the matrix names.
    if matrix_name not in as_list(build_job.get("needs")):
        problems.append(f"job {build_name} does not wait for {matrix_name}")
    strategy_matrix = str((build_job.get("strategy") or {}).get("matrix", ""))
    if f"needs.{matrix_name}.outputs.matrix" not in strategy_matrix or "fromJson" not in strategy_matrix:
        problems.append(f"job {build_name} does not take its matrix from {matrix_name}")
    if "matrix.os" not in str(build_job.get("runs-on", "")):
        problems.append(f"job {build_name} does not run on the runner the matrix names (matrix.os)")
    build_step, = steps_using(build_job, "extension")
    inputs = build_step.get("with") or {}
    for name in ("php-version", "arch", "ts"):
        if f"matrix.{name}" not in str(inputs.get(name, "")):
            problems.append(f"the build step's input {name} is not the matrix's {name}")

    for name, job, action in ((matrix_name, matrix_job, "extension-matrix"), (build_name, build_job, "extension")):
        steps = job.get("steps", [])
        first_builder = steps.index(steps_using(job, action)[0])
        if not any(str(s.get("uses", "")).startswith("actions/checkout@") for s in steps[:first_builder]):
            problems.append(f"job {name} does not check the repository out before the builder runs")

    # The DLLs go to the release that started the run, once all are built.
    if build_name not in as_list(release_job.get("needs")):
        problems.append(f"job {release_name} does not wait for {build_name}")
    if "release" not in str(release_job.get("if", "")):
        problems.append(f"job {release_name} is not limited to release events")
    release_step, = steps_using(release_job, "release")
    if "github.event.release.tag_name" not in str((release_step.get("with") or {}).get("release", "")):
        problems.append("the release step does not name the release's tag")
    return problems


def as_list(value):
    return value if isinstance(value, list) else [value]


def configure_options(text, pattern):
    """The --enable-/--with- options an autoconf or JScript file declares."""
    options = set()
    for kind, name in re.findall(pattern, text):
        stem = name.replace("_", "-")
        options |= {f"enable-{stem}", f"disable-{stem}"} if kind == "ENABLE" else {f"with-{stem}", f"without-{stem}"}
    return options


def check_builder_finds(root, composer):
    """What the Windows builder reads from the checkout, and PIE from composer.json."""
    problems = []
    if composer.get("type") != "php-ext":
        problems.append("composer.json's type is not php-ext: the matrix looks for that")
    php_ext = composer.get("php-ext") or {}
    name = php_ext.get("extension-name")
    build = root / php_ext.get("build-path", ".")
    if not (build / "config.w32").is_file() or not (build / "config.m4").is_file():
        problems.append(f"no config.w32 and config.m4 at the build path {build.relative_to(root)}")
        return problems

    # The builder takes the first config.w32 below the checkout's root and
    # builds in its folder. (Build folders, /build*/, are not checked in.)
    found = sorted(p for p in root.rglob("config.w32") if not p.relative_to(root).parts[0].startswith("build"))
    if found != [build / "config.w32"]:
        problems.append(f"config.w32 files {[str(p.relative_to(root)) for p in found]}: the builder needs the build path's alone")

    # It reads the extension's name from the last line that calls EXTENSION(
    # after blanks, in its first argument; a string assigned to a variable
    # of that name would replace it.
    w32 = (build / "config.w32").read_text(encoding="utf-8")
    calls = [line for line in w32.splitlines() if re.search(r"\s(?:ZEND_)?EXTENSION\(", line)]
    literal = re.match(r'\s+(?:ZEND_)?EXTENSION\("([^"]+)",', calls[-1]) if calls else None
    if not literal:
        problems.append("config.w32 has no indented EXTENSION(\"<name>\", ...) line")
    elif literal.group(1) != name:
        problems.append(f"config.w32 builds {literal.group(1)}, composer.json names {name}")
    if name and re.search(re.escape(name) + r"\s*=\s*[\"']", w32, re.I):
        problems.append(f"config.w32 assigns a string to {name}: the builder would take it for the name")
    m4 = (build / "config.m4").read_text(encoding="utf-8")
    if not re.search(r"PHP_NEW_EXTENSION\(\s*\[?" + re.escape(str(name)) + r"\]?\s*,", m4):
        problems.append(f"config.m4 does not build {name}")

    # Both PIE (./configure on request) and the builder (every option, on
    # every build) pass the options to configure.
    options = php_ext.get("configure-options") or []
    if not options:
        problems.append("composer.json offers no configure option")
    m4_options = configure_options(m4, r"PHP_ARG_(ENABLE|WITH)\(\s*\[?([\w-]+)")
    w32_options = configure_options(w32, r"ARG_(ENABLE|WITH)\(\s*\"([\w-]+)\"")
    for option in options:
        option_name = option.get("name", "")
        for file, declared in (("config.m4", m4_options), ("config.w32", w32_options)):
            if option_name not in declared:
                problems.append(f"{file} takes no --{option_name}")
        if option.get("needs-value", False) != option_name.startswith("with-"):
            problems.append(f"--{option_name}: needs-value does not fit the option")

    if php_ext.get("support-zts", True) is not True or php_ext.get("support-nts", True) is not True:
        problems.append("composer.json does not offer both thread-safe and non-thread-safe builds")
    requirements = composer.get("require") or {}
    if "php" not in requirements:
        problems.append("composer.json requires no PHP version: the matrix reads the versions from it")
    others = [r for r in requirements if r != "php" and not r.startswith("ext-")]
    if others:
        problems.append(f"composer.json requires {others}: the builder would fetch them as libraries")
    return problems


def windows_workflow(root):
    with open(root / ".github" / "workflows" / "windows.yml", encoding="utf-8") as file:
        workflow = yaml.safe_load(file)
    if not isinstance(workflow, dict):
        return ["windows.yml is not a mapping"]
    return check_workflow(workflow) + check_builder_finds(root, read_composer(root))


def changelog(root):
    text = (root / "CHANGELOG.md").read_text(encoding="utf-8")
    # Changes not released yet gather under "## [Unreleased]" at the top.
    newest = re.search(r"^## (?!\[?Unreleased\b)\[?([^\]\s]+)\]?", text, re.M)
    version = module_version(root)
    if not newest:
        return ["CHANGELOG.md has no release heading (## [<version>])"]
    if newest.group(1) != version:
        return [f"CHANGELOG.md's newest release is {newest.group(1)}, php_qzgettext.h has {version}"]
    return []


COMMANDS = {"windows-workflow": windows_workflow, "changelog": changelog}


def main(argv):
    if len(argv) != 3 or argv[1] not in COMMANDS:
        raise SystemExit(f"usage: {argv[0]} {{{','.join(COMMANDS)}}} <repository root>")
    problems = COMMANDS[argv[1]](Path(argv[2]).resolve())
    for problem in problems:
        print(f"{argv[1]}: {problem}")
    if not problems:
        print(f"{argv[1]}: as expected")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
