<?php

/**
 * PHP's gettext functions as the module serves them with
 * qzgettext.gettextFunctions = On: the signatures of PHP 8.2's gettext
 * extension, whose argument information is generated from this file. Not
 * for IDEs (they know these functions from PHP's own stubs) and never
 * loaded.
 */

function textdomain(?string $domain): string {}

function gettext(string $message): string {}

/** @alias gettext */
function _(string $message): string {}

function dgettext(string $domain, string $message): string {}

function dcgettext(string $domain, string $message, int $category): string {}

function bindtextdomain(string $domain, ?string $directory): string|false {}

function ngettext(string $singular, string $plural, int $count): string {}

function dngettext(string $domain, string $singular, string $plural, int $count): string {}

function dcngettext(string $domain, string $singular, string $plural, int $count, int $category): string {}

function bind_textdomain_codeset(string $domain, ?string $codeset): string|false {}
