--TEST--
UTF-8 path functions: a path or mode too long for the 32-bit conversion counts is refused with an argument error
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php
// Two gigabytes through the system allocator under a memory checker take far
// longer than the checker allows; the normal runs cover this.
if (getenv('USE_ZEND_ALLOC') === '0') die('skip needs the engine allocator (memory-checked run)');
?>
--INI--
memory_limit=-1
--FILE--
<?php
function show(string $text, callable $call): void
{
    try {
        $result = $call();
        echo "$text returned ", var_export($result, true), "\n";
    } catch (Throwable $e) {
        echo "$text: ", get_class($e), ': ', $e->getMessage(), "\n";
    }
}

// Short enough alone, but not with the listing's "\*" appended.
$long = str_repeat('a', 2 ** 31 - 3);
show('qzwopendir(2^31 - 3 bytes)', fn () => qzwopendir($long));

// 2^31 bytes: beyond what the conversion can count.
$long .= 'aaa';
show('qzwfopen(2^31 bytes, r)', fn () => qzwfopen($long, 'r'));
show('qzwfopen(x, 2^31 bytes)', fn () => qzwfopen('x', $long));
show('qzwstat(2^31 bytes)', fn () => qzwstat($long));
show('qzwcreatedirectory(2^31 bytes)', fn () => qzwcreatedirectory($long));
show('qzwopendir(2^31 bytes)', fn () => qzwopendir($long));
$long = null;
echo 'first listing id afterwards: ', qzwopendir(__DIR__), "\n";
?>
--EXPECT--
qzwopendir(2^31 - 3 bytes): ValueError: qzwopendir(): Argument #1 is too long
qzwfopen(2^31 bytes, r): ValueError: qzwfopen(): Argument #1 is too long
qzwfopen(x, 2^31 bytes): ValueError: qzwfopen(): Argument #2 is too long
qzwstat(2^31 bytes): ValueError: qzwstat(): Argument #1 is too long
qzwcreatedirectory(2^31 bytes): ValueError: qzwcreatedirectory(): Argument #1 is too long
qzwopendir(2^31 bytes): ValueError: qzwopendir(): Argument #1 is too long
first listing id afterwards: 1
