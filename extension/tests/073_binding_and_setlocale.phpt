--TEST--
qzsetlocale binds its domain to its directory as qzbindtextdomain does, the later of the two calls winning for qzbindtextdomain's answer and every later lookup, also after another domain became the default; compared with glibc's gettext given the same bindings through PHP's bindtextdomain; a directory that cannot be canonicalised leaves the domain unbound
--EXTENSIONS--
qzgettext
gettext
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = realpath(qz_scratch('binding_setlocale'));
foreach (['A', 'B', 'C'] as $folder) {
    foreach (['shop', 'other', 'late', 'typo'] as $domain) {
        qz_write_mo("$root/$folder", 'de', $domain, ['x' => "$folder ($domain)"]);
    }
}
setlocale(LC_ALL, 'C.UTF-8');
putenv('LANGUAGE=de');

// qzsetlocale(locale, domain, directory) is, for glibc, the language, a
// binding of the domain and the default domain.
function both_setlocale(string $domain, string $directory): void
{
    qzsetlocale('de', $domain, $directory);
    bindtextdomain($domain, $directory);
    textdomain($domain);
}

function both_bind(string $domain, string $directory): void
{
    qzbindtextdomain($domain, $directory);
    bindtextdomain($domain, $directory);
}

function compare(string $what, string $ours, string $theirs): void
{
    echo "  $what: $ours", $ours === $theirs ? ', as glibc' : ", glibc $theirs", "\n";
}

echo "bound to B, then qzsetlocale from A:\n";
both_bind('shop', "$root/B");
both_setlocale('shop', "$root/A");
echo '  bound to ', basename(qzbindtextdomain('shop')), "\n";
compare('gettext', qzgettext('x'), gettext('x'));
echo "then qzsetlocale of another domain from C:\n";
both_setlocale('other', "$root/C");
compare('dgettext shop', qzdgettext('shop', 'x'), dgettext('shop', 'x'));
compare('gettext', qzgettext('x'), gettext('x'));
echo '  shop bound to ', basename(qzbindtextdomain('shop')), "\n";

echo "qzsetlocale from A, then bound to B:\n";
both_setlocale('late', "$root/A");
both_bind('late', "$root/B");
compare('gettext', qzgettext('x'), gettext('x'));
echo '  bound to ', basename(qzbindtextdomain('late')), "\n";

// PHP's bindtextdomain() refuses such a folder before glibc sees it: no
// comparison here.
echo "bound to B, then qzsetlocale with a folder that is not there:\n";
qzbindtextdomain('typo', "$root/B");
var_dump(qzsetlocale('de', 'typo', "$root/missing"), qzgettext('x'), qzbindtextdomain('typo'));
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/binding_setlocale.scratch'); ?>
--EXPECT--
bound to B, then qzsetlocale from A:
  bound to A
  gettext: A (shop), as glibc
then qzsetlocale of another domain from C:
  dgettext shop: A (shop), as glibc
  gettext: C (other), as glibc
  shop bound to A
qzsetlocale from A, then bound to B:
  gettext: B (late), as glibc
  bound to B
bound to B, then qzsetlocale with a folder that is not there:
bool(false)
string(1) "x"
bool(false)
